#pragma once

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QTimer>
#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace testsupport {
// Runs `task` on the event loop until it ends and gives its value, or
// rethrows what it threw. A task still running after `timeoutMs` fails the
// wait with std::runtime_error.
template <typename T> T awaitTask(QCoro::Task<T> &&task, int timeoutMs = 20'000)
{
    bool done = false;
    QEventLoop loop;
    std::exception_ptr error;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    // Kept in a named variable: the closure must outlive its coroutine.
    auto body = [&]() -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>)
                co_await std::move(task);
            else
                value = co_await std::move(task);
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = body();
    if (!done) {
        // An event loop of its own rather than polling: network round trips
        // take as long as they take, not a polling period each. The watchdog
        // goes with the wait: a timer left behind per call would pile up in
        // the thread's timer list, which every later timer start scans.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, &loop, &QEventLoop::quit);
        watchdog.start(timeoutMs);
        loop.exec();
    }
    if (!done)
        throw std::runtime_error("task still running");
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*value);
}
} // namespace testsupport
