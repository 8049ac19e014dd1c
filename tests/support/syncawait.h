#pragma once

#include <QCoro/QCoroTask>
#include <QTest>
#include <exception>
#include <optional>
#include <type_traits>

namespace testsupport {
// Runs a task to its end on the event loop and gives its result, rethrowing
// what it threw. A task that does not end in time stops the test program:
// its frame still points at this function's locals.
template <typename T> T syncAwait(QCoro::Task<T> task, int timeoutMs = 20000)
{
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
    std::exception_ptr error;
    bool done = false;
    auto runner = [&]() -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>)
                co_await std::move(task);
            else
                result.emplace(co_await std::move(task));
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
    };
    auto running = runner();
    if (!QTest::qWaitFor([&] { return done; }, timeoutMs))
        qFatal("syncAwait: the task did not finish in time");
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}
} // namespace testsupport
