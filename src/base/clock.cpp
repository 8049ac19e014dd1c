/*
 * current() returns the installed clock if there is one, else one static SystemClock whose
 * monotonic count starts on first use.
 */
#include "base/clock.h"

#include <atomic>

namespace {
// The pointer is atomic because current() and setCurrent() may run on different threads.
std::atomic<Clock *> g_override{nullptr};
}

Clock &Clock::current()
{
    if (Clock *c = g_override.load())
        return *c;
    static SystemClock system;
    return system;
}

void Clock::setCurrent(Clock *clock)
{
    g_override.store(clock);
}
