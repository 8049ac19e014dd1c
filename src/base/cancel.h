#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>

class QNetworkReply;

// Thrown out of an awaiting coroutine when its work was cancelled. It never
// reaches the user as a message: callers catch it and simply stop.
class Cancelled : public std::exception
{
public:
    const char *what() const noexcept override { return "cancelled"; }
};

namespace detail {
class CancelState : public QObject
{
    Q_OBJECT
public:
    std::atomic<bool> cancelled{false};
Q_SIGNALS:
    void fired();
};
} // namespace detail

// A read-only view of a cancellation request. Copies share one state; a
// default-made token is never cancelled.
class CancelToken
{
public:
    CancelToken() = default;

    bool isCancelled() const { return m_state && m_state->cancelled.load(); }
    void throwIfCancelled() const
    {
        if (isCancelled())
            throw Cancelled();
    }

    // Runs `fn` on `context`'s thread when the token is cancelled (at once if
    // it already is). The connection ends with `context`.
    QMetaObject::Connection onCancel(QObject *context, std::function<void()> fn) const;

private:
    friend class CancelSource;
    explicit CancelToken(std::shared_ptr<detail::CancelState> s) : m_state(std::move(s)) {}
    std::shared_ptr<detail::CancelState> m_state;
};

// Owns a cancellation request: whoever starts work keeps the source and hands
// its token down. Cancelling is idempotent and safe from any thread.
class CancelSource
{
public:
    CancelSource() : m_state(std::make_shared<detail::CancelState>()) {}
    CancelToken token() const { return CancelToken(m_state); }
    void cancel();
    bool isCancelled() const { return m_state->cancelled.load(); }

private:
    std::shared_ptr<detail::CancelState> m_state;
};

// Awaits a reply until it finishes; cancelling the token aborts it and the
// await ends with Cancelled. The reply stays owned by the caller.
QCoro::Task<void> awaitReply(QNetworkReply *reply, CancelToken token);

// Waits `ms` milliseconds on the event loop, ending early with Cancelled.
QCoro::Task<void> sleepFor(int ms, CancelToken token = {});
