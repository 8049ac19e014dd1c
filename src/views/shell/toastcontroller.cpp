#include "views/shell/toastcontroller.h"

#include "base/clock.h"

#include <algorithm>

ToastController::ToastController(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    // A coarse timer may fire a little early; expireDue() then waits again.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ToastController::expireDue);
}

void ToastController::show(const QString &text, ToastKind kind)
{
    const qint64 now = Clock::current().monotonicMs();
    m_waits.append(Wait{text, now + durationMs});
    // A failure reported again is told again, though its text is the same.
    if (m_text != text || m_kind != kind || kind == ToastKind::Failure) {
        m_text = text;
        m_kind = kind;
        Q_EMIT textChanged();
    }
    armTimer(now);
}

void ToastController::expireDue()
{
    const qint64 now = Clock::current().monotonicMs();
    while (!m_waits.isEmpty() && m_waits.first().dueMs <= now) {
        const Wait wait = m_waits.takeFirst();
        if (m_text == wait.text) {
            m_text.reset();
            m_kind = ToastKind::Confirmation;
            Q_EMIT textChanged();
        }
    }
    armTimer(now);
}

void ToastController::armTimer(qint64 nowMs)
{
    if (m_waits.isEmpty()) {
        m_timer.stop();
        return;
    }
    m_timer.start(static_cast<int>(std::max<qint64>(1, m_waits.first().dueMs - nowMs)));
}
