/*
 * Turns a QNetworkReply's signals into waits that one coroutine can await. Reply signals, the idle
 * timer and the cancel token set flags and call poke(), which queues one wake-up that resumes the
 * stored waiter. headers(), moreData() and finished() each loop on change() until their condition
 * holds, so a wake-up for an unrelated change only re-checks. The destructor nulls the shared self
 * pointer, so a wake-up still queued finds the watch gone.
 */
#include "stylist/replywatch.h"

#include <QCoreApplication>
#include <QNetworkReply>

ReplyWatch::ReplyWatch(QNetworkReply *reply, std::chrono::milliseconds idle, CancelToken token)
    : m_reply(reply), m_self(std::make_shared<ReplyWatch *>(this))
{
    m_idle.setSingleShot(true);
    m_idle.setTimerType(Qt::PreciseTimer);
    m_idle.setInterval(idle);
    // Checking isFinished first keeps a timeout that fires just as the reply ends from marking it
    // as timed out or aborting it.
    connect(&m_idle, &QTimer::timeout, this, [this] {
        if (m_reply->isFinished())
            return;
        m_timedOut = true;
        m_reply->abort();
    });
    token.onCancel(this, [this] {
        if (m_reply->isFinished())
            return;
        m_cancelled = true;
        m_reply->abort();
    });

    const auto alive = [this] {
        if (!m_reply->isFinished())
            m_idle.start();
        poke();
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, alive] {
        // A 3xx status with a Location header belongs to a redirect still to be followed, so
        // headers() keeps waiting for the answer after it.
        m_finalHeaders =
            m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() && !redirectAhead();
        alive();
    });
    connect(reply, &QNetworkReply::redirected, this, [this] { m_finalHeaders = false; });
    connect(reply, &QNetworkReply::readyRead, this, alive);
    connect(reply, &QNetworkReply::uploadProgress, this, alive);
    connect(reply, &QNetworkReply::finished, this, [this] {
        m_idle.stop();
        poke();
    });

    m_idle.start();
    // A token that was already cancelled when the watch was built aborts the reply here at once.
    if (token.isCancelled()) {
        m_cancelled = true;
        m_reply->abort();
    }
}

ReplyWatch::~ReplyWatch()
{
    *m_self = nullptr;
}

void ReplyWatch::poke()
{
    if (m_wakePosted || !m_waiter)
        return;
    m_wakePosted = true;
    std::weak_ptr<ReplyWatch *> self = m_self;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self] {
            const auto alive = self.lock();
            if (!alive || !*alive)
                return;
            ReplyWatch *watch = *alive;
            watch->m_wakePosted = false;
            // The waiter is cleared before resuming, so the coroutine can store a fresh handle
            // through change() during the resume.
            if (auto handle = std::exchange(watch->m_waiter, {}))
                handle.resume();
        },
        Qt::QueuedConnection);
}

bool ReplyWatch::redirectAhead() const
{
    // Qt shows a redirect's status and headers until it follows it; the
    // answer that counts comes after (or the reply ends when the redirect is
    // refused).
    const int code = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return code >= 300 && code <= 399 && m_reply->hasRawHeader("Location");
}

QCoro::Task<void> ReplyWatch::headers()
{
    while (!m_reply->isFinished() && !m_finalHeaders)
        co_await change();
}

QCoro::Task<bool> ReplyWatch::moreData()
{
    while (m_reply->bytesAvailable() == 0 && !m_reply->isFinished())
        co_await change();
    co_return m_reply->bytesAvailable() > 0;
}

QCoro::Task<void> ReplyWatch::finished()
{
    while (!m_reply->isFinished())
        co_await change();
}
