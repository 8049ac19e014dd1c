/*
 * Shows a growing text as a fixed column of lines. ThoughtLinesFeed owns the lines: setText hands
 * it the text, and tick asks it which lines to reveal. A single-shot timer, re-armed by arm after
 * each tick, drives tick while the widget is shown. showEvent starts the feed and hideEvent stops
 * it. Each reveal starts two 0-to-1 animations: m_enter lifts the shown lines one row while the
 * newest fades in, and m_leave fades the lines pushed off the top. paintEvent draws from their
 * current values.
 */
#include "views/shared/thoughtlines.h"

#include "base/clock.h"
#include "views/shared/colourmix.h"
#include "views/shared/theme.h"

#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

namespace {

// Opacity of a line `distance` rows above the newest one.
qreal lineOpacity(int distance)
{
    // Worked values: distance 1 gives 0.78, 2 gives 0.56, and 3 would give 0.34 but stops at the
    // 0.35 floor.
    if (distance <= 0)
        return 1.0;
    return std::max(1.0 - 0.22 * distance, 0.35);
}

QColor lineColour(int distance)
{
    // Only the newest line uses the full text colour; older lines use the muted one, scaled by its
    // own alpha times the row's opacity.
    const QColor base = distance <= 0 ? Theme::text().color() : Theme::textMuted().color();
    QColor c = base;
    c.setAlphaF(base.alphaF() * lineOpacity(distance));
    return c;
}

QEasingCurve easeOut()
{
    // Entering decelerates into place, while leaving (easeIn) accelerates away.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

QEasingCurve easeIn()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(1, 1), QPointF(1, 1));
    return curve;
}

} // namespace

ThoughtLines::ThoughtLines(const QString &text, int rows, qreal fontSize, int maxChars, QWidget *parent,
                           qsizetype start)
    : QWidget(parent), m_feed(rows, fontSize, maxChars)
{
    setObjectName(QStringLiteral("thoughtLines"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Rounded up so a fractional column height is never cut off.
    setFixedHeight(static_cast<int>(std::ceil(columnHeight())));

    // Single-shot because arm recomputes each wait from the feed's next pass, rather than using a
    // fixed period.
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ThoughtLines::tick);

    // paintEvent reads these values only while an animation runs; a stopped animation counts as 1,
    // so the column draws settled.
    m_enter.setStartValue(0.0);
    m_enter.setEndValue(1.0);
    m_enter.setDuration(enterMs);
    m_enter.setEasingCurve(easeOut());
    m_leave.setStartValue(0.0);
    m_leave.setEndValue(1.0);
    m_leave.setDuration(leaveMs);
    m_leave.setEasingCurve(easeIn());
    connect(&m_enter, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&m_leave, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    // Once faded, the pushed-out lines are dropped so later paints skip them.
    connect(&m_leave, &QVariantAnimation::finished, this, [this] {
        m_leaving.clear();
        update();
    });

    // Only queues the text; the reveal starts in showEvent.
    m_feed.absorb(text, start);
}

void ThoughtLines::setText(const QString &text, qsizetype start)
{
    if (start == m_feed.lastStart() && text == m_feed.lastText())
        return;
    // Read before absorbing: a line already growing on screen has changed in place and needs a
    // repaint now, while new whole lines wait for a tick.
    const bool growing = m_feed.showsGrowingLine();
    m_feed.absorb(text, start);
    // A line growing on screen changed in place.
    if (growing)
        update();
}

void ThoughtLines::tick()
{
    const qint64 now = Clock::current().monotonicMs();
    const ThoughtLinesFeed::Step step = m_feed.advance(now);
    // Passes that reveal nothing change nothing on screen, so they skip the animations.
    if (step.revealed > 0) {
        m_leaving = step.pushedOut;
        // With reduced motion neither animation starts, so paintEvent draws the new column settled
        // and shows no leaving lines.
        if (Theme::reducedMotion()) {
            m_leaving.clear();
        } else {
            // Stopping first restarts from 0 even when a reveal lands mid-animation.
            m_enter.stop();
            m_enter.start();
            if (!m_leaving.isEmpty()) {
                m_leave.stop();
                m_leave.start();
            }
        }
        update();
    }
    arm();
}

void ThoughtLines::arm()
{
    if (!m_feed.isRunning()) {
        m_timer.stop();
        return;
    }
    // Clamped to 1 ms at least, so a pass already due (wait of zero or less) fires almost at once,
    // and at most readWaitMs; the clamp also keeps the int cast in range.
    const qint64 wait = m_feed.nextPassMs() - Clock::current().monotonicMs();
    m_timer.start(static_cast<int>(std::clamp<qint64>(wait, 1, ThoughtLinesFeed::readWaitMs)));
}

QStringList ThoughtLines::shownLines() const
{
    QStringList out;
    for (const auto &line : m_feed.shown())
        out << line.text;
    return out;
}

qreal ThoughtLines::columnHeight() const
{
    const int rows = m_feed.rows();
    // For example, 4 rows at font size 12 give 72 plus three rowSpacing gaps; zero rows give 0,
    // not a negative gap.
    return rows * m_feed.fontSize() * rowHeightFactor + std::max(rows - 1, 0) * rowSpacing;
}

QSize ThoughtLines::sizeHint() const
{
    // As wide as a full line of the widest budget would be.
    const qreal width = m_feed.maxChars() * m_feed.fontSize() * 0.62;
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(columnHeight())));
}

QSize ThoughtLines::minimumSizeHint() const
{
    // No minimum width: a narrowed column still draws, eliding each line.
    return QSize(0, static_cast<int>(std::ceil(columnHeight())));
}

void ThoughtLines::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_feed.setWidth(event->size().width());
}

void ThoughtLines::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Window-system shows (such as a restore) start nothing, and an already running feed is not
    // restarted.
    if (event->spontaneous() || m_feed.isRunning())
        return;
    m_feed.start(Clock::current().monotonicMs());
    tick();
}

void ThoughtLines::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Window-system hides (such as minimising) keep the feed running; only an explicit hide stops
    // it.
    if (event->spontaneous())
        return;
    m_feed.stop();
    m_timer.stop();
}

void ThoughtLines::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setClipRect(rect());
    painter.setFont(Theme::font(m_feed.fontSize(), QFont::Normal, Theme::Design::Mono));
    const QFontMetricsF metrics(painter.font());

    const qreal rowHeight = m_feed.fontSize() * rowHeightFactor;
    const qreal pitch = rowHeight + rowSpacing;
    const qreal bottom = height() - rowHeight;
    const qreal entered =
        m_enter.state() == QAbstractAnimation::Running ? m_enter.currentValue().toReal() : 1.0;
    const qreal left = m_leave.state() == QAbstractAnimation::Running ? m_leave.currentValue().toReal() : 1.0;
    // At the start of an enter, every shown line sits one pitch lower and rises into its row; at
    // entered 0.25 it is 0.75 pitch below.
    const qreal rise = (1.0 - entered) * pitch;

    auto drawLine = [&](const QString &text, qreal y, const QColor &color) {
        painter.setPen(color);
        const QRectF row(0, y, width(), rowHeight);
        painter.drawText(row, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(text, Qt::ElideRight, row.width()));
    };

    // Lines pushed out of the top fade where they stood before the reveal.
    if (!m_leaving.isEmpty() && left < 1.0) {
        const int rows = m_feed.rows();
        for (qsizetype i = 0; i < m_leaving.size(); ++i) {
            // The last leaving line takes distance rows − 1, the old top row; earlier ones sit
            // above it. With 4 rows and two leaving lines, the distances are 4 and 3.
            const int distance = rows - 1 + static_cast<int>(m_leaving.size() - 1 - i);
            QColor color = lineColour(distance);
            color.setAlphaF(color.alphaF() * (1.0 - left));
            drawLine(m_leaving.at(i).text, bottom - distance * pitch, color);
        }
    }

    const auto &shown = m_feed.shown();
    const qsizetype count = shown.size();
    for (qsizetype i = 0; i < count; ++i) {
        const int distance = static_cast<int>(count - 1 - i);
        const qreal y = bottom - distance * pitch + rise;
        QColor color;
        // The newest line fades in; every other line's colour is mixed by entered between its
        // previous row's colour and its new one.
        if (distance == 0) {
            color = lineColour(0);
            color.setAlphaF(color.alphaF() * entered);
        } else {
            color = mixColour(lineColour(distance - 1), lineColour(distance), entered);
        }
        drawLine(shown.at(i).text, y, color);
    }
}
