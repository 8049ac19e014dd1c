/*
 * Draws its widget as a pixmap faded by m_opacity and shifted by m_offset; setOffset widens the
 * bounding rect so the shifted copy is repainted whole.
 */
#include "views/shared/slidefadeeffect.h"

#include <QPainter>

void SlideFadeEffect::setOpacity(qreal opacity)
{
    m_opacity = opacity;
    update();
}

void SlideFadeEffect::setOffset(const QPointF &offset)
{
    m_offset = offset;
    updateBoundingRect();
    update();
}

QRectF SlideFadeEffect::boundingRectFor(const QRectF &rect) const
{
    return rect.united(rect.translated(m_offset));
}

void SlideFadeEffect::draw(QPainter *painter)
{
    QPoint origin;
    const QPixmap pixmap =
        sourcePixmap(Qt::DeviceCoordinates, &origin, QGraphicsEffect::PadToEffectiveBoundingRect);
    if (pixmap.isNull())
        return;
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->save();
    painter->setWorldTransform(QTransform());
    painter->setOpacity(painter->opacity() * m_opacity);
    // The pixmap is in device pixels with the world transform reset, so the offset is scaled: (0,
    // 8) at ratio 2 moves it 16 pixels.
    painter->drawPixmap(QPointF(origin) + m_offset * ratio, pixmap);
    painter->restore();
}
