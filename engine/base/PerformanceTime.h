#pragma once
/// The monotonic clock the Director measures frame deltas with.

#include <cstdint>

namespace engine {

/// A point on the performance clock, split into whole seconds and the
/// microseconds within that second. Unrelated to the wall clock.
struct TimeValue {
    std::int32_t seconds = 0;
    std::int32_t microseconds = 0;
};

/// Read the performance counter into `time` (nothing happens when it is null);
/// always returns 0.
int getPerformanceTime(TimeValue* time);

} // namespace engine
