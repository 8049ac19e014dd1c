#pragma once

#include <QDateTime>
#include <QElapsedTimer>

// The time source of every throttle, time-out and "now". Production code
// reads Clock::current(); a test swaps in a ManualClock and moves it by hand.
class Clock
{
public:
    virtual ~Clock() = default;
    // Monotonic milliseconds since an arbitrary start.
    virtual qint64 monotonicMs() const = 0;
    // Wall-clock time for records ("added at", "ran at").
    virtual QDateTime now() const = 0;

    static Clock &current();
    // Replaces the clock for the whole process; nullptr restores the system one.
    static void setCurrent(Clock *clock);
};

class SystemClock : public Clock
{
public:
    SystemClock() { m_timer.start(); }
    qint64 monotonicMs() const override { return m_timer.elapsed(); }
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }

private:
    QElapsedTimer m_timer;
};

class ManualClock : public Clock
{
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC)) : m_now(start)
    {}
    qint64 monotonicMs() const override { return m_ms; }
    QDateTime now() const override { return m_now.addMSecs(m_ms); }
    void advance(qint64 ms) { m_ms += ms; }

private:
    QDateTime m_now;
    qint64 m_ms = 0;
};

// Installs a clock for the lifetime of the guard (tests).
class ScopedClock
{
public:
    explicit ScopedClock(Clock *clock) { Clock::setCurrent(clock); }
    ~ScopedClock() { Clock::setCurrent(nullptr); }
    ScopedClock(const ScopedClock &) = delete;
    ScopedClock &operator=(const ScopedClock &) = delete;
};
