#pragma once

#include <QAccessible>
#include <QAccessibleWidget>

// The one factory through which Qt asks what assistive technology hears of
// a control the program makes itself. Each control adds its interface
// here, once, as its first instance is made (or the application as it
// starts); the registry installs one factory with Qt on the first entry.
//
// Qt asks a factory for each class of an object's chain, the most derived
// first, and keeps the first interface it gets for as long as the object
// lives: an entry answers at its own class, so it comes before Qt's
// interface for any base (QWidget, QAbstractButton, QListView).
//
// A widget that nothing more derived answers for (a frame, a scroll area's
// viewport) gets Qt's plain interface, except that it reports the focus only
// while it holds it, not while the widget it passes its focus to does.
//
// No entry is asked about an object that is going away (it or a parent is
// deleting its children): Qt would keep that interface past the object and
// hand it to the next one made at the same address.
namespace accessibleregistry {

// An entry for one class, asked only for objects at that class name.
using ClassMaker = QAccessibleInterface *(*)(QObject *object);
// An entry that decides by the object (a window, a page, a picker's list),
// asked at every class name after the class entries.
using Maker = QAccessibleInterface *(*)(const QString &className, QObject *object);

// Adds `make` for objects of class `className`; a second entry for the same
// class is ignored.
void add(const char *className, ClassMaker make);
// Adds `make`, asked in the order added; the same maker twice is kept once.
void add(Maker make);

// `Interface` (constructed from a `Widget *`) for every `Widget`.
template <class Widget, class Interface> void add()
{
    static const bool added = [] {
        add(Widget::staticMetaObject.className(), [](QObject *object) -> QAccessibleInterface * {
            auto *widget = qobject_cast<Widget *>(object);
            return widget ? new Interface(widget) : nullptr;
        });
        return true;
    }();
    Q_UNUSED(added);
}

// Qt's plain widget interface with `role` for every `Widget`: a widget that
// paints itself is otherwise heard as a filler.
template <QAccessible::Role Role> class RoleAccessible : public QAccessibleWidget
{
public:
    explicit RoleAccessible(QWidget *widget) : QAccessibleWidget(widget, Role) {}
};

template <class Widget, QAccessible::Role Role> void addRole()
{
    add<Widget, RoleAccessible<Role>>();
}

} // namespace accessibleregistry
