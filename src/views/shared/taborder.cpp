#include "views/shared/taborder.h"

#include "views/shared/focusrule.h"

#include <QGridLayout>
#include <QLayout>
#include <QWidget>
#include <algorithm>

namespace taborder {

namespace {

bool tabStop(const QWidget *w)
{
    return (w->focusPolicy() & Qt::TabFocus) != 0;
}

void collect(QWidget *widget, QWidget *window, QList<QWidget *> &out);

// The widgets a layout places, in the order they are read; a grid row by
// row (its items are kept in the order they were added).
void placed(QLayout *layout, QList<QWidget *> &out)
{
    QList<int> order;
    for (int i = 0; i < layout->count(); ++i)
        order.append(i);
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        auto cell = [grid](int index) {
            int row = 0;
            int column = 0;
            int rowSpan = 0;
            int columnSpan = 0;
            grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
            return std::pair(row, column);
        };
        std::stable_sort(order.begin(), order.end(), [&cell](int a, int b) { return cell(a) < cell(b); });
    }
    for (int i : std::as_const(order)) {
        QLayoutItem *item = layout->itemAt(i);
        if (!item)
            continue;
        if (QWidget *w = item->widget())
            out.append(w);
        else if (QLayout *inner = item->layout())
            placed(inner, out);
    }
}

// The widget's own children in reading order: those its layout places,
// then the rest (rows a list places itself) by where they sit, top to
// bottom, then left to right.
void collect(QWidget *widget, QWidget *window, QList<QWidget *> &out)
{
    QList<QWidget *> children;
    if (QLayout *layout = widget->layout())
        placed(layout, children);
    QList<QWidget *> unplaced;
    for (QObject *object : widget->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (child && !children.contains(child))
            unplaced.append(child);
    }
    std::stable_sort(unplaced.begin(), unplaced.end(), [](const QWidget *a, const QWidget *b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    children += unplaced;
    for (QWidget *child : std::as_const(children)) {
        // A layout may hold a widget of another parent for a moment.
        if (child->parentWidget() != widget || child->isWindow() || child->window() != window)
            continue;
        if (tabStop(child))
            out.append(child);
        collect(child, window, out);
    }
}

} // namespace

void follow(QWidget *container)
{
    QWidget *window = container->window();
    QList<QWidget *> inside;
    collect(container, window, inside);
    if (inside.isEmpty())
        return;
    // The controls go where the first of them is in the chain now, after
    // the control ahead of it: the container's own place in the chain is
    // where it was made, which is stale once its controls were moved. None
    // when the walk comes round to the window (a window's controls are
    // chained among themselves).
    QWidget *first = focusrule::tabStops(container, focusrule::Stops::All).value(0, nullptr);
    QWidget *previous = first ? first->previousInFocusChain() : nullptr;
    while (previous && previous != window && (container->isAncestorOf(previous) || !tabStop(previous)))
        previous = previous->previousInFocusChain();
    if (previous == window)
        previous = nullptr;
    for (QWidget *control : std::as_const(inside)) {
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

void refollow(QWidget *part)
{
    QWidget *scope = focusrule::scopeOf(part);
    follow(scope ? scope : part);
}

} // namespace taborder
