/*
 * Draws the status row's indicator: while the state is Progress, a ring in the strong hairline
 * colour with a 100-degree arc that a looping 0 to 360 animation turns once every 900 ms;
 * otherwise a filled dot, sage for Ready and honey for any other state. setIndicator stores the
 * state, names it for accessibility and repaints. syncTurning, called from setIndicator and
 * showEvent, runs the animation only while Progress is visible and reduced motion is off;
 * hideEvent stops it.
 */
#include "views/settings/statusindicator.h"

#include "views/shared/theme.h"

#include <QPainter>

StatusIndicator::StatusIndicator(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("statusIndicator"));
    // A 16 by 16 box that holds both the spinner and the 9-point dot, which is centred in it.
    setFixedSize(qCeil(spinner), qCeil(spinner));
    m_turn.setStartValue(0.0);
    m_turn.setEndValue(360.0);
    m_turn.setDuration(900);
    // A loop count of -1 repeats until stop() is called, and each value change only schedules a
    // repaint.
    m_turn.setLoopCount(-1);
    connect(&m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void StatusIndicator::setIndicator(settingspage::Indicator indicator)
{
    // Setting the same state again returns here, so it neither renames the widget nor restarts the
    // arc.
    if (m_indicator == indicator)
        return;
    m_indicator = indicator;
    switch (indicator) {
    case settingspage::Indicator::Progress:
        setAccessibleName(tr("Checking"));
        break;
    case settingspage::Indicator::Ready:
        setAccessibleName(tr("Ready"));
        break;
    case settingspage::Indicator::Attention:
        setAccessibleName(tr("Not ready"));
        break;
    }
    syncTurning();
    update();
}

void StatusIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    syncTurning();
}

void StatusIndicator::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_turn.stop();
}

void StatusIndicator::syncTurning()
{
    const bool turn =
        m_indicator == settingspage::Indicator::Progress && isVisible() && !Theme::reducedMotion();
    // Testing for Running keeps a repeated call from restarting the arc at zero.
    if (turn && m_turn.state() != QAbstractAnimation::Running)
        m_turn.start();
    else if (!turn)
        m_turn.stop();
}

void StatusIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    if (m_indicator == settingspage::Indicator::Progress) {
        // The 2-point inset keeps the 2-wide pen inside the widget.
        const QRectF ring = r.adjusted(2, 2, -2, -2);
        p.setPen(QPen(Theme::hairlineStrong().color(), 2));
        p.drawEllipse(ring);
        p.setPen(QPen(Theme::textMuted().color(), 2, Qt::SolidLine, Qt::RoundCap));
        // QPainter angles are in sixteenths of a degree, and negating the value turns the arc
        // clockwise: at 0 it starts at 12 o'clock (90 * 16), at 90 it starts at 3 o'clock (0),
        // always spanning 100 degrees clockwise.
        const int start = int(-m_turn.currentValue().toReal() * 16);
        p.drawArc(ring, start + 90 * 16, -100 * 16);
        return;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(m_indicator == settingspage::Indicator::Ready ? Theme::sageMark().color()
                                                             : Theme::honeyMark().color());
    p.drawEllipse(QRectF(r.center().x() - dot / 2, r.center().y() - dot / 2, dot, dot));
}
