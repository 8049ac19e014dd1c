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

QAccessibleInterface *accessibleFor(const QString &className, QObject *object)
{
    if (!object)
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
