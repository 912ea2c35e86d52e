/*
 * Reads CLOCK_MONOTONIC as nanoseconds and sleeps against that same clock, so a deadline built
 * from counterNow can go straight to sleepUntil. Both look for a replacement function first and
 * use the system clock when it is empty.
 */
#include "engine/base/Clock.h"

#include <cerrno>
#include <ctime>
#include <utility>

namespace engine::platform {
namespace {
std::function<int64_t()>& counterOverride()
{
    static std::function<int64_t()> source;
    return source;
}

std::function<void(int64_t)>& sleepOverride()
{
    static std::function<void(int64_t)> sleeper;
    return sleeper;
}
} // namespace

int64_t counterFrequency()
{
    return 1000000000LL;
}

int64_t counterNow()
{
    if (counterOverride())
        return counterOverride()();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void setCounterOverride(std::function<int64_t()> source)
{
    counterOverride() = std::move(source);
}

void sleepUntil(int64_t deadline)
{
    // Tested before the counter override, so a replaced sleep still receives its deadline while
    // the counter is virtual.
    if (sleepOverride()) {
        sleepOverride()(deadline);
        return;
    }
    if (counterOverride())
        return;
    timespec wake{};
    // tv_nsec must stay below one second: 2500000000 splits into 2 s and 500000000 ns.
    wake.tv_sec = static_cast<time_t>(deadline / 1000000000LL);
    wake.tv_nsec = static_cast<long>(deadline % 1000000000LL);
    // A signal cuts the sleep short; the deadline stays the same, so sleep again.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR) {
    }
}

void setSleepOverride(std::function<void(int64_t)> sleeper)
{
    sleepOverride() = std::move(sleeper);
}

} // namespace engine::platform
