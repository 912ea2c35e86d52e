#include "engine/base/PerformanceTime.h"

#include "engine/base/Clock.h"

namespace engine {

int getPerformanceTime(TimeValue* time)
{
    if (!time)
        return 0;
    const std::int64_t frequency = platform::counterFrequency();
    const std::int64_t counter = platform::counterNow();
    time->seconds = static_cast<std::int32_t>(counter / frequency);
    // Taken from the remainder rather than as counter × 1e6 / f − seconds × 1e6:
    // the same microseconds, but without the double rounding that turns
    // x.500000 into x.499999 once the counter passes 2^53 / 1e6, and always
    // within 0..999999 even when the seconds wrap.
    time->microseconds = static_cast<std::int32_t>((counter % frequency) * 1000000.0 / frequency);
    return 0;
}

} // namespace engine
