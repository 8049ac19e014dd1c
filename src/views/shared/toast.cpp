/*
 * Shows a short message pill centred near the bottom of its parent. showText sets a deadline on
 * the monotonic clock, starts a single-shot timer and raises the presence target to 1. MotionValue
 * calls place() as the value moves, so the pill rises from the bottom edge. When the deadline
 * passes, hideIfDue lowers the target to 0, and place hides the widget once the value reaches 0.
 */
#include "views/shared/toast.h"

#include "base/clock.h"
#include "views/shared/motionvalue.h"
#include "views/shared/plaintext.h"
#include "views/shared/theme.h"

#include <QEvent>
#include <QPainter>

namespace {
constexpr qreal padAcross = Theme::Space::lPlus;
constexpr qreal padUpDown = Theme::Space::m;
constexpr int bottomPadding = Theme::Space::xl;
} // namespace

Toast::Toast(QWidget *parent)
    : QWidget(parent), m_presence(new MotionValue(
                           Theme::motion(), [this] { place(); }, this))
{
    setObjectName(QStringLiteral("toast"));
    setFont(Theme::font(Theme::Text::body, QFont::DemiBold));
    // The message never takes clicks or focus from the widgets under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &Toast::hideIfDue);
    // The parent must not be null: its resize events are filtered here so the pill keeps its
    // place.
    parent->installEventFilter(this);
    hide();
}

void Toast::showText(const QString &text, qint64 durationMs)
{
    m_text = text;
    setAccessibleName(accessibleText(text));
    m_showing = true;
    // The deadline is kept apart from the timer, so hideIfDue can check the clock rather than
    // trust the timer's wake-up.
    m_dueMs = Clock::current().monotonicMs() + durationMs;
    // A negative duration starts the timer at 0, and the pill hides on the next pass of the event
    // loop.
    m_timer.start(int(qMax<qint64>(0, durationMs)));
    resize(sizeHint());
    show();
    raise();
    m_presence->setTarget(1);
    place();
    update();
}

void Toast::hideIfDue()
{
    if (!m_showing)
        return;
    const qint64 now = Clock::current().monotonicMs();
    if (now < m_dueMs) {
        // Woken early (or the clock was moved back): wait for the rest.
        m_timer.start(int(m_dueMs - now));
        return;
    }
    m_showing = false;
    m_presence->setTarget(0);
    place();
}

QSize Toast::sizeHint() const
{
    const QFontMetricsF fm(font());
    // The text's width and height plus padding on both sides, rounded up to whole points.
    return QSize(qCeil(fm.horizontalAdvance(m_text) + 2 * padAcross), qCeil(fm.height() + 2 * padUpDown));
}

void Toast::place()
{
    QWidget *host = parentWidget();
    if (!host)
        return;
    const qreal t = m_presence->value();
    if (!m_showing && t <= 0) {
        hide();
        return;
    }
    // The pill is never larger than its host.
    const QSize s = sizeHint().boundedTo(host->size());
    const int restY = host->height() - bottomPadding - s.height();
    // Rises from the bottom edge as it appears, sinks back as it goes.
    const int y = restY + qRound((1 - t) * (bottomPadding + s.height()));
    setGeometry((host->width() - s.width()) / 2, y, s.width(), s.height());
    update();
}

bool Toast::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void Toast::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Opacity follows the presence value, held within 0 to 1.
    p.setOpacity(qBound<qreal>(0, m_presence->value(), 1));
    const QRectF r = rect();
    Theme::paintGlass(p, r, r.height() / 2, QColor(), 0);
    p.setFont(font());
    p.setPen(Theme::text().color());
    const QFontMetricsF fm(font());
    // Text wider than the pill, which happens when the host caps its size, is cut with an ellipsis
    // inside the padding.
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine,
               fm.elidedText(m_text, Qt::ElideRight, r.width() - 2 * padAcross));
}
