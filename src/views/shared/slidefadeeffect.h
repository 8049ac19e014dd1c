#pragma once

#include <QGraphicsEffect>

// Draws a widget faded and shifted, for transitions that must not move the
// layout around it (an entering box rises into place as it fades in).
class SlideFadeEffect : public QGraphicsEffect
{
public:
    using QGraphicsEffect::QGraphicsEffect;

    void setOpacity(qreal opacity);
    void setOffset(const QPointF &offset);
    qreal opacity() const { return m_opacity; }
    QPointF offset() const { return m_offset; }

    QRectF boundingRectFor(const QRectF &rect) const override;

protected:
    void draw(QPainter *painter) override;

private:
    qreal m_opacity = 1.0;
    QPointF m_offset;
};
