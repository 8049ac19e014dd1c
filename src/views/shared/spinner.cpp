/*
 * Turns an arc on a faint ring: a looping animation runs its angle from 0 to 360 degrees every 900
 * ms and repaints on each step, started on show unless motion is reduced and stopped on hide.
 */
#include "views/shared/spinner.h"

#include "views/shared/theme.h"

#include <QPainter>

namespace {
constexpr int turnMs = 900;
constexpr qreal ringWidth = 2;
} // namespace

Spinner::Spinner(QWidget *parent) : QWidget(parent)
{
    setFixedSize(side, side);
    m_turn.setStartValue(0.0);
    m_turn.setEndValue(360.0);
    m_turn.setDuration(turnMs);
    m_turn.setLoopCount(-1);
    connect(&m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void Spinner::showEvent(QShowEvent *)
{
    if (!Theme::reducedMotion())
        m_turn.start();
}

void Spinner::hideEvent(QHideEvent *)
{
    m_turn.stop();
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(ringWidth, ringWidth, -ringWidth, -ringWidth);
    p.setPen(QPen(Theme::hairlineStrong().color(), ringWidth));
    p.drawEllipse(r);
    p.setPen(QPen(Theme::textMuted().color(), ringWidth, Qt::SolidLine, Qt::RoundCap));
    // Qt arcs take sixteenths of a degree; negating the angle and a negative span turn the
    // 100-degree arc clockwise from the top.
    const int start = int(-m_turn.currentValue().toReal() * 16);
    p.drawArc(r, start + 90 * 16, -100 * 16);
}
