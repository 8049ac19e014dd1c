/*
 * Draws a thread that grows along its length. A QVariantAnimation runs from 0 to 1 over DrawInMs
 * with an out-cubic ease and passes each value to setDrawn, which clamps it and repaints.
 * showEvent restarts from zero each time the widget shows, or jumps straight to fully drawn under
 * reduced motion, and hideEvent stops the run.
 */
#include "views/shared/twinenest.h"

#include "views/shared/theme.h"

#include <QPainter>
#include <QShowEvent>
#include <QVariantAnimation>

TwineNest::TwineNest(QWidget *parent) : QWidget(parent), m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("twineNest"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(DrawInMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setDrawn(value.toReal()); });
}

void TwineNest::setDrawn(qreal drawn)
{
    drawn = qBound<qreal>(0, drawn, 1);
    // Adding 1 to both sides keeps qFuzzyCompare usable near zero, where it would treat 0 as equal
    // only to exactly 0.
    if (qFuzzyCompare(drawn + 1, m_drawn + 1))
        return;
    m_drawn = drawn;
    update();
}

QSize TwineNest::sizeHint() const
{
    return {120, 60};
}

void TwineNest::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each showing starts from nothing and draws the thread again.
    m_animation->stop();
    if (Theme::reducedMotion()) {
        setDrawn(1);
        return;
    }
    // Set directly, so the first paint after showing returns early and draws nothing until the
    // animation's values arrive.
    m_drawn = 0;
    m_animation->start();
}

void TwineNest::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_animation->stop();
}

QPainterPath TwineNest::thread(const QSizeF &size)
{
    const qreal w = size.width(), h = size.height();
    QPainterPath path(QPointF(4, h / 2));
    // Two quadratic halves meet at the centre: the first is pulled toward y = 4, the second toward
    // h − 4, which gives the sideways S.
    path.quadTo(QPointF(w / 4, 4), QPointF(w / 2, h / 2));
    path.quadTo(QPointF(3 * w / 4, h - 4), QPointF(w - 4, h / 2));
    return path;
}

QPainterPath TwineNest::trimmed(const QPainterPath &path, qreal fraction)
{
    fraction = qBound<qreal>(0, fraction, 1);
    if (fraction >= 1)
        return path;
    QPainterPath part;
    if (fraction <= 0 || path.isEmpty())
        return part;
    // Sampled by length, fine enough that the polyline reads as the curve.
    const int steps = qMax(2, qCeil(64 * fraction));
    part.moveTo(path.pointAtPercent(0));
    for (int i = 1; i <= steps; ++i)
        part.lineTo(path.pointAtPercent(fraction * i / steps));
    return part;
}

void TwineNest::paintEvent(QPaintEvent *)
{
    if (m_drawn <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPen pen(Theme::ink3().color(), 1.25, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    painter.strokePath(trimmed(thread(size()), m_drawn), pen);
}
