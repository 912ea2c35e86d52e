#pragma once
/// The page a test and the game's stepped clock share (a file both map): the
/// test sets how far the game's clock may go, the game tells how far it went.
/// See `GameClock` (the test's side) and SteppedClock.cpp (preloaded into the game).

#include <atomic>
#include <cstdint>
#include <limits>

namespace testing_support {

struct ClockControl {
    /// A limit that lets the clock run with real time.
    static constexpr std::int64_t NO_LIMIT = std::numeric_limits<std::int64_t>::max();
    /// The environment variable that names the shared file.
    static constexpr const char* FILE_VARIABLE = "ZV_STEPPED_CLOCK";

    /// Nanoseconds of the game's clock it may reach; there it stands still.
    std::atomic<std::int64_t> limit;
    /// The game's clock as its main thread last read it.
    std::atomic<std::int64_t> now;
    /// The reading at which the main thread last waited for the limit to move:
    /// it has played every frame up to there.
    std::atomic<std::int64_t> waitingAt;
};

static_assert(std::atomic<std::int64_t>::is_always_lock_free, "shared between processes");

} // namespace testing_support
