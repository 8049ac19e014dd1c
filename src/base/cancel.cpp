/*
 * Cancellation is a shared flag plus a Qt signal. A CancelSource sets the flag once and emits
 * `fired`. Tokens watch for that signal through queued connections. Each awaiting helper checks
 * the token before and after it waits, so a cancelled wait always ends by throwing Cancelled.
 */
#include "base/cancel.h"

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroSignal>
#include <QNetworkReply>
#include <QTimer>

QMetaObject::Connection CancelToken::onCancel(QObject *context, std::function<void()> fn) const
{
    if (!m_state)
        return {};
    // The connection is made before the flag is checked, so a cancel that arrives in between is
    // still seen. If the flag is already set, the callback is instead posted once to `context`.
    auto conn =
        QObject::connect(m_state.get(), &detail::CancelState::fired, context, fn, Qt::QueuedConnection);
    if (isCancelled()) {
        QObject::disconnect(conn);
        QMetaObject::invokeMethod(context, fn, Qt::QueuedConnection);
        return {};
    }
    return conn;
}

void CancelSource::cancel()
{
    // exchange returns the old value. Only the first of any number of racing cancels sees false,
    // so `fired` is emitted at most once.
    if (!m_state->cancelled.exchange(true))
        Q_EMIT m_state->fired();
}

QCoro::Task<void> awaitReply(QNetworkReply *reply, CancelToken token)
{
    token.throwIfCancelled();
    // The reply may be deleted before the cancel callback runs. The QPointer turns that case into
    // a no-op instead of aborting a freed object.
    QPointer<QNetworkReply> guard(reply);
    const auto conn = token.onCancel(reply, [guard] {
        if (guard && guard->isRunning())
            guard->abort();
    });
    if (reply->isRunning())
        co_await qCoro(reply).waitForFinished(std::chrono::milliseconds(-1));
    // The reply has finished by this point. Dropping the connection stops a later cancel from
    // aborting a reply the caller still holds.
    QObject::disconnect(conn);
    // An aborted reply also finishes. This check turns a cancel into Cancelled rather than a
    // normal return.
    token.throwIfCancelled();
}

namespace {
// One-shot object that fires when either the timer or the cancel request
// comes first; the coroutine awaits its signal.
class Waker : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void woke();
};
} // namespace

QCoro::Task<void> sleepFor(int ms, CancelToken token)
{
    token.throwIfCancelled();
    // The waker and timer live in the coroutine frame across the await. Because the waker is the
    // context, the cancel connection ends with it.
    Waker waker;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &waker, &Waker::woke);
    token.onCancel(&waker, [&waker] { Q_EMIT waker.woke(); });
    timer.start(ms);
    co_await qCoro(&waker, &Waker::woke);
    token.throwIfCancelled();
}

#include "cancel.moc"
