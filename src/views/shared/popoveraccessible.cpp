#include "views/shared/popoveraccessible.h"

#include "views/shared/accessibleregistry.h"
#include "views/shared/popover.h"

#include <QMainWindow>

namespace {

// A window as Qt presents one, with the popovers that show over it after
// its own children.
class WindowAccessible : public QAccessibleWidget
{
public:
    explicit WindowAccessible(QWidget *window) : QAccessibleWidget(window, QAccessible::Window) {}

    int childCount() const override
    {
        return QAccessibleWidget::childCount() + int(Popover::shownOver(widget()).size());
    }

    QAccessibleInterface *child(int index) const override
    {
        const int own = QAccessibleWidget::childCount();
        if (index < own)
            return QAccessibleWidget::child(index);
        const QList<Popover *> popovers = Popover::shownOver(widget());
        return index - own < popovers.size() ? QAccessible::queryAccessibleInterface(popovers.at(index - own))
                                             : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (const int own = QAccessibleWidget::indexOfChild(child); own >= 0)
            return own;
        const auto *popover = child ? qobject_cast<Popover *>(child->object()) : nullptr;
        const qsizetype at = Popover::shownOver(widget()).indexOf(popover);
        return at < 0 ? -1 : QAccessibleWidget::childCount() + int(at);
    }
};

QAccessibleInterface *accessibleFor(const QString &className, QObject *object)
{
    // Asked for each class up the object's chain, the most derived first.
    if (className == QLatin1String("Popover")) {
        auto *popover = qobject_cast<Popover *>(object);
        return popover ? new PopoverAccessible(popover) : nullptr;
    }
    // A window answers at its own class, before Qt's interface for a base.
    auto *window = object && object->isWidgetType() ? static_cast<QWidget *>(object) : nullptr;
    if (window && PopoverAccessible::isWindow(window) &&
        className == QLatin1String(object->metaObject()->className()))
        return new WindowAccessible(window);
    return nullptr;
}

} // namespace

PopoverAccessible::PopoverAccessible(Popover *popover) : QAccessibleWidget(popover, QAccessible::Dialog) {}

void PopoverAccessible::install()
{
    accessibleregistry::add(accessibleFor);
}

bool PopoverAccessible::isWindow(const QWidget *widget)
{
    // A control made without a parent is a window until it is placed, and
    // never shows before; Qt makes its interface once, as early as its
    // constructor while a screen reader listens, and keeps it. It must be
    // heard as what it is (a button, a field, a label), never as the
    // window it was for a moment.
    return qobject_cast<const QMainWindow *>(widget) ||
           (widget->isWindow() && widget->windowType() == Qt::Window && widget->isVisible());
}

QAccessibleInterface *PopoverAccessible::parent() const
{
    const QWidget *over = widget()->parentWidget();
    return over ? QAccessible::queryAccessibleInterface(over->window()) : nullptr;
}
