#include "views/shared/accessibleregistry.h"

#include <QApplication>
#include <QHash>
#include <QList>
#include <QWidget>

namespace {

// Qt's interface for a widget with none of its own, but focused only while
// it holds the focus itself. Qt takes a widget as focused while the widget
// it passes its focus to holds it (QWidget::hasFocus follows the focus
// proxy): a field's frame and a scroll area's viewport would report the
// focus beside their field, unnamed fillers that a screen reader looking for
// the focused object (Orca as it starts) meets before the field.
class PlainWidgetAccessible : public QAccessibleWidget
{
public:
    explicit PlainWidgetAccessible(QWidget *widget) : QAccessibleWidget(widget) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focused = QApplication::focusWidget() == widget();
        return state;
    }
};

struct Registry
{
    QHash<QString, accessibleregistry::ClassMaker> byClass;
    QList<accessibleregistry::Maker> byObject;
};

Registry &registry()
{
    static Registry r;
    return r;
}

// Whether `object` is going away: it or one of its parents is deleting its
// children (their entries turn null one by one as each is deleted). Qt keeps
// an interface until the object's destroyed() signal, which a widget sends
// before it deletes its children; one made after that (a child's destructor,
// or its focus or hide event, asking for its parent) would stay in Qt's cache
// for good and be handed to the next object made at the same address.
bool isDying(const QObject *object)
{
    for (const QObject *at = object; at; at = at->parent()) {
        if (at->children().contains(nullptr))
            return true;
    }
    return false;
}

QAccessibleInterface *accessibleFor(const QString &className, QObject *object)
{
    // Qt's own factory refuses a widget in its destructor likewise.
    if (!object || isDying(object))
        return nullptr;
    const Registry &r = registry();
    if (const auto found = r.byClass.constFind(className); found != r.byClass.constEnd()) {
        if (QAccessibleInterface *made = (*found)(object))
            return made;
    }
    for (accessibleregistry::Maker make : r.byObject) {
        if (QAccessibleInterface *made = make(className, object))
            return made;
    }
    // Asked at QWidget, nothing more derived answered: Qt's plain interface.
    if (className == QLatin1String("QWidget") && object->isWidgetType())
        return new PlainWidgetAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

void installOnce()
{
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFor);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

void accessibleregistry::add(const char *className, ClassMaker make)
{
    installOnce();
    QHash<QString, ClassMaker> &byClass = registry().byClass;
    const QString name = QString::fromLatin1(className);
    if (!byClass.contains(name))
        byClass.insert(name, make);
}

void accessibleregistry::add(Maker make)
{
    installOnce();
    QList<Maker> &makers = registry().byObject;
    if (!makers.contains(make))
        makers.append(make);
}
