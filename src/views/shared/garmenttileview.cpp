/*
 * Wraps garmenttile's card drawing in a widget. A MotionValue eases the hover between 0 and 1 on
 * pointer enter and leave, calling update() on each step. paintEvent hands the current value and
 * the focus to garmenttile::paint. The widget is larger than the card by shadowRoom, so the lifted
 * shadow and the rise stay inside it.
 */
#include "views/shared/garmenttileview.h"

#include "views/shared/garmenttile.h"
#include "views/shared/motionvalue.h"
#include "views/shared/theme.h"

#include <QPainter>

namespace {
constexpr qreal minimumTextWidth = 60;
// The widget's room around its card for the lifted shadow and the lift.
constexpr QMarginsF shadowRoom(4, garmenttile::lift, 4, 8);
} // namespace

GarmentTileView::GarmentTileView(GarmentPtr garment, bool compact, QWidget *parent)
    : GarmentView(parent), m_compact(compact), m_hover(new MotionValue(
                                                   Theme::motionQuick(), [this] { update(); }, this))
{
    setObjectName(QStringLiteral("garmentTile"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    setGarment(std::move(garment));
}

qreal GarmentTileView::hoverProgress() const
{
    return m_hover->value();
}

QSize GarmentTileView::sizeHint() const
{
    const garmenttile::Metrics &m = garmenttile::metrics(m_compact);
    // The preferred width leaves room for twice the minimum text width, while minimumSizeHint
    // allows it once. Both hints give the same height.
    return QSize(qCeil(2 * m.padding + m.picture + m.spacing + 2 * minimumTextWidth + shadowRoom.left() +
                       shadowRoom.right()),
                 qCeil(garmenttile::height(m_compact) + shadowRoom.top() + shadowRoom.bottom()));
}

QSize GarmentTileView::minimumSizeHint() const
{
    const garmenttile::Metrics &m = garmenttile::metrics(m_compact);
    return QSize(qCeil(2 * m.padding + m.picture + m.spacing + minimumTextWidth + shadowRoom.left() +
                       shadowRoom.right()),
                 qCeil(garmenttile::height(m_compact) + shadowRoom.top() + shadowRoom.bottom()));
}

void GarmentTileView::setHovered(bool hovered)
{
    m_hovered = hovered;
    // Only the target changes here; the motion value moves towards it, and each step repaints.
    m_hover->setTarget(hovered ? 1 : 0);
}

void GarmentTileView::enterEvent(QEnterEvent *event)
{
    setHovered(true);
    QWidget::enterEvent(event);
}

void GarmentTileView::leaveEvent(QEvent *event)
{
    setHovered(false);
    QWidget::leaveEvent(event);
}

void GarmentTileView::paintEvent(QPaintEvent *)
{
    if (!garment())
        return;
    QPainter p(this);
    QRectF card = QRectF(rect()).marginsRemoved(shadowRoom);
    // The card keeps the tile's height however tall the widget is, and any extra height stays
    // empty below it.
    card.setHeight(garmenttile::height(m_compact));
    // garmenttile::paint bounds the hover progress and keeps a cached pixmap only at 0 or 1.
    garmenttile::paint(p, card, *garment(), m_compact, {m_hover->value(), hasFocus()}, &thumbnails());
}
