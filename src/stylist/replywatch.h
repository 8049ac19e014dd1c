#pragma once

#include "base/cancel.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <coroutine>
#include <memory>

class QNetworkReply;

// Follows one reply of the model client to its end. An idle timer restarts
// on every sign of life (bytes sent or received, headers); when it runs out,
// or when the token fires, the reply is aborted and the flags say why, since
// Qt reports both as a cancelled operation. One coroutine at a time waits on
// it for the headers, for more body bytes or for the end.
class ReplyWatch : public QObject
{
    Q_OBJECT
public:
    ReplyWatch(QNetworkReply *reply, std::chrono::milliseconds idle, CancelToken token);
    ~ReplyWatch() override;

    bool timedOut() const { return m_timedOut; }
    bool cancelled() const { return m_cancelled; }

    // Until the status line and headers are in, or the reply ended.
    QCoro::Task<void> headers();
    // Until body bytes can be read or the reply ended; false when it ended
    // with nothing left to read.
    QCoro::Task<bool> moreData();
    // Until the reply ended.
    QCoro::Task<void> finished();

private:
    struct Change
    {
        ReplyWatch *watch;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { watch->m_waiter = handle; }
        void await_resume() const noexcept {}
    };
    // Suspends until the next change of the reply.
    Change change() { return Change{this}; }
    // Something happened: wake the waiting coroutine from the event loop,
    // never from inside a call on the reply.
    void poke();
    bool redirectAhead() const;

    QNetworkReply *m_reply;
    QTimer m_idle;
    bool m_timedOut = false;
    bool m_cancelled = false;
    // The status and headers of the answer itself (not of a redirect) are in.
    bool m_finalHeaders = false;
    bool m_wakePosted = false;
    std::coroutine_handle<> m_waiter;
    // Lets a posted wake-up see that the watch is gone.
    std::shared_ptr<ReplyWatch *> m_self;
};
