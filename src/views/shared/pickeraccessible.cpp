#include "views/shared/pickeraccessible.h"

#include "views/shared/accessibleregistry.h"
#include "views/shared/itemlistaccessible.h"
#include "views/shared/themedpicker.h"

#include <QAbstractItemView>

namespace {

// Whether a list is the open list of a ThemedPicker: Qt keeps it in a popup
// frame that is the picker's child.
bool isPickerList(const QAbstractItemView *list)
{
    for (const QObject *o = list->parent(); o; o = o->parent()) {
        if (qobject_cast<const ThemedPicker *>(o))
            return true;
    }
    return false;
}

// The picker itself: a combo box named by its accessible name (the field it
// picks for: "Model", "Material"), its value the choice it shows, and
// actions that open and close its list. Qt's combo box on Linux is named by
// its current text and takes no name of its own.
class PickerBoxAccessible : public QAccessibleWidget
{
public:
    explicit PickerBoxAccessible(ThemedPicker *picker) : QAccessibleWidget(picker, QAccessible::ComboBox) {}

    ThemedPicker *picker() const { return static_cast<ThemedPicker *>(widget()); }

    int childCount() const override { return picker()->view() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        QAbstractItemView *list = picker()->view();
        return index == 0 && list ? QAccessible::queryAccessibleInterface(list) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && picker()->view() && child->object() == picker()->view() ? 0 : -1;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return picker()->currentText();
        const QString text = QAccessibleWidget::text(t);
        // Unnamed, it is heard by what it shows, as Qt's combo box is.
        if (t == QAccessible::Name && text.isEmpty())
            return picker()->currentText();
        return text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = picker()->view() && picker()->view()->isVisible();
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled())
            names << showMenuAction() << pressAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &actionName) override
    {
        if (actionName != showMenuAction() && actionName != pressAction()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        if (!widget()->isEnabled())
            return;
        if (picker()->view() && picker()->view()->isVisible())
            picker()->hidePopup();
        else
            picker()->showPopup();
    }
    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        if (actionName == showMenuAction() || actionName == pressAction())
            return {QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }
};

QAccessibleInterface *accessibleFor(const QString &className, QObject *object)
{
    Q_UNUSED(className);
    if (auto *picker = qobject_cast<ThemedPicker *>(object))
        return new PickerBoxAccessible(picker);
    // Asked for the most derived class first (Qt's private list class), so
    // this answers before Qt's item view interface.
    auto *list = qobject_cast<QAbstractItemView *>(object);
    if (!list || !isPickerList(list))
        return nullptr;
    return new ItemListAccessible(list);
}

} // namespace

void pickeraccessible::install()
{
    accessibleregistry::add(accessibleFor);
}
