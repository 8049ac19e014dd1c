#include "stylist/thoughtbuffer.h"

#include "base/clock.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <limits>

ThoughtBuffer::ThoughtBuffer(Publish publish, QObject *parent)
    : ThoughtBuffer(
          publish ? PublishEnd([publish = std::move(publish)](const QString &text, qsizetype,
                                                              bool reasoning) { publish(text, reasoning); })
                  : PublishEnd(),
          std::numeric_limits<qsizetype>::max(), parent)
{}

ThoughtBuffer::ThoughtBuffer(PublishEnd publish, qsizetype keep, QObject *parent)
    : QObject(parent), m_publish(std::move(publish)), m_keep(std::max<qsizetype>(keep, 1))
{
    m_timer.setSingleShot(true);
    // A coarse timer may fire a little early; the clock check below would
    // then simply wait again.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ThoughtBuffer::flushIfDue);
}

ThoughtBuffer::~ThoughtBuffer()
{
    if (!m_scheduled || m_ended || !m_publish)
        return;
    // Dropped by its owner while a flush waits: the last pieces still go out
    // when the flush was due. Only end() silences a buffer.
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        m_publish(m_text, m_start, m_reasoning);
        return;
    }
    const qint64 wait = std::max<qint64>(0, m_dueMs - Clock::current().monotonicMs());
    QTimer::singleShot(std::chrono::milliseconds(wait), Qt::PreciseTimer, app,
                       [publish = m_publish, text = m_text, start = m_start, reasoning = m_reasoning] {
                           publish(text, start, reasoning);
                       });
}

void ThoughtBuffer::append(const QString &piece, bool reasoning)
{
    if (m_ended)
        return;
    if (reasoning != m_reasoning) {
        m_text.clear();
        m_start = 0;
        m_reasoning = reasoning;
    }
    m_text += piece;
    if (m_text.size() - m_keep > m_keep) {
        // Dropped in one go once it has doubled, so each code unit is moved
        // once on average; never half a surrogate pair.
        qsizetype drop = m_text.size() - m_keep;
        if (m_text.at(drop).isLowSurrogate())
            ++drop;
        m_text.remove(0, drop);
        m_start += drop;
    }
    if (m_scheduled)
        return;
    m_scheduled = true;
    const qint64 now = Clock::current().monotonicMs();
    m_dueMs = now + intervalMs;
    armTimer(now);
}

void ThoughtBuffer::end()
{
    m_ended = true;
    m_scheduled = false;
    m_timer.stop();
}

void ThoughtBuffer::flushIfDue()
{
    if (!m_scheduled || m_ended)
        return;
    const qint64 now = Clock::current().monotonicMs();
    if (now < m_dueMs) {
        armTimer(now);
        return;
    }
    m_scheduled = false;
    m_timer.stop();
    if (m_publish)
        m_publish(m_text, m_start, m_reasoning);
}

void ThoughtBuffer::armTimer(qint64 nowMs)
{
    m_timer.start(static_cast<int>(std::max<qint64>(1, m_dueMs - nowMs)));
}
