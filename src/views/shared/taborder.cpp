#include "views/shared/taborder.h"

#include <QWidget>

namespace taborder {

void follow(QWidget *container)
{
    const auto tabStop = [](const QWidget *w) { return (w->focusPolicy() & Qt::TabFocus) != 0; };
    // The last control ahead of the container; none when the walk comes
    // round to the window.
    QWidget *window = container->window();
    QWidget *previous = container->previousInFocusChain();
    while (previous != window && previous != container &&
           (container->isAncestorOf(previous) || !tabStop(previous)))
        previous = previous->previousInFocusChain();
    if (previous == window || previous == container)
        return;
    const QList<QWidget *> inside = container->findChildren<QWidget *>();
    for (QWidget *control : inside) {
        if (!tabStop(control) || control->window() != window)
            continue;
        QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

} // namespace taborder
