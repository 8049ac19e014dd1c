/*
 * Paints a tinted lens glyph tile ringed by part of a rounded square. The ring can turn around the
 * tile through a looping animation whose every step repaints the widget. The fixed widget size
 * leaves room for the ring at any angle. setSpinning starts or stops the turn, and reduced motion
 * always keeps it still at angle zero.
 */
#include "views/shared/icontile.h"

#include "views/shared/lensglyphtile.h"
#include "views/shared/theme.h"
#include "views/shared/tonecolours.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

ConsultingView::IconTile::IconTile(Tone tone, const QString &icon, QWidget *parent)
    : QWidget(parent), m_tone(tone), m_icon(icon)
{
    setObjectName(QStringLiteral("consultingIcon"));
    // Room for the ring at any angle: its corners reach furthest from the
    // centre when they point along an axis.
    const qreal reach = std::sqrt(2.0) * (ringSize / 2.0 - ringRadius) + ringRadius;
    // Even, like the slot, so the two share their centre exactly.
    const int side = 2 * static_cast<int>(std::ceil(reach + ringWidth / 2));
    setFixedSize(side, side);
    m_turn.setStartValue(0.0);
    m_turn.setEndValue(360.0);
    m_turn.setDuration(ringTurnMs);
    // Loops forever at a constant rate.
    m_turn.setLoopCount(-1);
    m_turn.setEasingCurve(QEasingCurve::Linear);
    // Each new angle triggers a repaint.
    connect(&m_turn, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void ConsultingView::IconTile::setSpinning(bool spinning)
{
    // Under reduced motion the animation is stopped even when spinning is asked for.
    if (spinning && !Theme::reducedMotion())
        m_turn.start();
    else
        m_turn.stop();
    update();
}

void ConsultingView::IconTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();

    QRectF tile(0, 0, tileSize, tileSize);
    tile.moveCenter(centre);
    LensGlyphTile::paint(painter, tile, tileRadius, iconPoints, m_tone, m_icon);

    QRectF frame(0, 0, ringSize, ringSize);
    frame.moveCenter(centre);
    const QPainterPath outline = Theme::roundedRect(frame, ringRadius);
    QPainterPath ring;
    constexpr int samples = 120;
    for (int i = 0; i <= samples; ++i) {
        // Samples ringShare of the outline's length as 121 points joined by straight segments.
        const QPointF point = outline.pointAtPercent(ringShare * i / samples);
        if (i == 0)
            ring.moveTo(point);
        else
            ring.lineTo(point);
    }
    // Zero whenever not running, so a stopped ring always rests with its gap in the same place.
    const qreal angle = m_turn.state() == QAbstractAnimation::Running ? m_turn.currentValue().toReal() : 0.0;
    // Rotates about the widget centre, which is also the ring's centre.
    painter.translate(centre);
    painter.rotate(angle);
    painter.translate(-centre);
    QPen pen(tone::mark(m_tone).color(), ringWidth);
    // Round caps soften the ring's two open ends.
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.strokePath(ring, pen);
}
