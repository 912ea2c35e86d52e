/*
 * Answers the tick count from the monotonic clock unless an override is set, which then supplies
 * each value.
 */
#include "engine/platform/posix/Clock.h"

#include <ctime>
#include <utility>

namespace engine::platform {
namespace {
// A static inside a function is built on first use, so the override works even during static
// initialisation.
std::function<int64_t()>& counterOverride()
{
    static std::function<int64_t()> source;
    return source;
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

} // namespace engine::platform
