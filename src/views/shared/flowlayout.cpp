#include "views/shared/flowlayout.h"

#include <QWidget>

namespace {

// The narrowest an item goes: a widget that may shrink and says how far, that
// far; any other keeps its size hint.
int leastWidth(const QLayoutItem *item)
{
    const QWidget *w = item->widget();
    if (w && (w->sizePolicy().horizontalPolicy() & QSizePolicy::ShrinkFlag) && w->minimumSizeHint().isValid())
        return qMin(item->sizeHint().width(), item->minimumSize().width());
    return item->sizeHint().width();
}

} // namespace

FlowLayout::FlowLayout(QWidget *parent, int spacing) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(spacing);
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

QSize FlowLayout::measure(const QList<QSize> &sizes, int spacing, std::optional<int> maxWidth)
{
    int x = 0, y = 0, rowHeight = 0;
    for (const QSize &s : sizes) {
        if (x > 0 && maxWidth && x + s.width() > *maxWidth) {
            y += rowHeight + spacing;
            x = 0;
            rowHeight = 0;
        }
        x += s.width() + spacing;
        rowHeight = qMax(rowHeight, s.height());
    }
    return {maxWidth ? *maxWidth : x, y + rowHeight};
}

QList<QRect> FlowLayout::place(const QList<QSize> &sizes, int spacing, const QRect &bounds)
{
    QList<QRect> rects;
    rects.reserve(sizes.size());
    // The right edge as a size would reach it: left + width, not QRect::right().
    const int maxX = bounds.x() + bounds.width();
    int x = bounds.x(), y = bounds.y(), rowHeight = 0;
    for (QSize s : sizes) {
        // Not yet given a width, it places items at their size hints.
        if (bounds.width() > 0)
            s.setWidth(qMin(s.width(), bounds.width()));
        if (x + s.width() > maxX && x > bounds.x()) {
            x = bounds.x();
            y += rowHeight + spacing;
            rowHeight = 0;
        }
        rects.append(QRect(QPoint(x, y), s));
        x += s.width() + spacing;
        rowHeight = qMax(rowHeight, s.height());
    }
    return rects;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    // Lay out again, and tell the parent's layout the height may change.
    invalidate();
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return m_items.value(index);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::gap() const
{
    return qMax(0, spacing());
}

QList<QSize> FlowLayout::itemSizes(std::optional<int> width) const
{
    QList<QSize> sizes;
    sizes.reserve(m_items.size());
    for (QLayoutItem *item : m_items) {
        // Hidden widgets take no place.
        if (item->isEmpty())
            continue;
        QSize size = item->sizeHint();
        if (width && size.width() > *width)
            size.setWidth(qMax(*width, leastWidth(item)));
        sizes.append(size);
    }
    return sizes;
}

int FlowLayout::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    const int inside = width - m.left() - m.right();
    return measure(itemSizes(inside), gap(), inside).height() + m.top() + m.bottom();
}

QSize FlowLayout::sizeHint() const
{
    const QMargins m = contentsMargins();
    return measure(itemSizes(std::nullopt), gap(), std::nullopt).grownBy(m);
}

QSize FlowLayout::minimumSize() const
{
    // The widest item alone, at its least width; narrower than that, items
    // run past the edge. The height is a row's.
    QSize size;
    for (QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            size = size.expandedTo(QSize(leastWidth(item), item->sizeHint().height()));
    }
    return size.grownBy(contentsMargins());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect bounds = rect.marginsRemoved(contentsMargins());
    const QList<QRect> rects = place(itemSizes(bounds.width()), gap(), bounds);
    qsizetype i = 0;
    for (QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            item->setGeometry(rects.at(i++));
    }
}
