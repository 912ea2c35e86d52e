#pragma once
/// The performance counter: a monotonic tick count and its frequency.
///
/// Ticks are nanoseconds of CLOCK_MONOTONIC, so the frequency is 1e9. Tests may
/// replace the counter with a virtual one to drive frame pacing step by step,
/// and the sleep with one that records its deadlines.

#include <cstdint>
#include <functional>

namespace engine::platform {

/// Ticks per second of the performance counter.
int64_t counterFrequency();

/// The current tick count (virtual when an override is set).
int64_t counterNow();

/// Replace the counter with `source` (tests); an empty function restores the real clock.
void setCounterOverride(std::function<int64_t()> source);

/// Sleep until the counter reads `deadline` (an absolute time, so a wake-up
/// that comes late does not push the next deadline back). Returns at once for
/// a deadline already past, and whenever the counter is virtual: real time
/// cannot reach a virtual deadline.
void sleepUntil(int64_t deadline);

/// Replace the sleep with `sleeper` (tests); an empty function restores the real one.
void setSleepOverride(std::function<void(int64_t)> sleeper);

} // namespace engine::platform
