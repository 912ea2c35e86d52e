#pragma once
/// The performance counter: a monotonic tick count and its frequency.
///
/// Ticks are nanoseconds of CLOCK_MONOTONIC, so the frequency is 1e9. Tests may
/// replace the counter with a virtual one to drive frame pacing step by step.

#include <cstdint>
#include <functional>

namespace engine::platform {

/// Ticks per second of the performance counter.
int64_t counterFrequency();

/// The current tick count (virtual when an override is set).
int64_t counterNow();

/// Replace the counter with `source` (tests); an empty function restores the real clock.
void setCounterOverride(std::function<int64_t()> source);

} // namespace engine::platform
