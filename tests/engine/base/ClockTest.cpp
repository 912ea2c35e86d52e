/*
 * Checks the deadline sleep against the real counter, then with the counter or the sleep replaced
 * by a callback. Each override is removed inside the test that set it, so later tests see the real
 * clock.
 */
#include "engine/base/Clock.h"

#include <gtest/gtest.h>

namespace {

// Counter units in a millisecond, so the counter runs in nanoseconds.
constexpr int64_t MILLISECOND = 1000000;

TEST(ClockTest, SleepUntilReturnsNoEarlierThanTheDeadline)
{
    // Zero and negative offsets cover deadlines already reached when the sleep starts.
    for (int64_t ahead : {int64_t(0), 2 * MILLISECOND, -MILLISECOND}) {
        const int64_t deadline = engine::platform::counterNow() + ahead;
        engine::platform::sleepUntil(deadline);
        EXPECT_GE(engine::platform::counterNow(), deadline) << "ahead " << ahead;
    }
}

TEST(ClockTest, SleepUntilReturnsAtOnceWhileTheCounterIsVirtual)
{
    // An hour of real sleep would hang the test: a virtual deadline is never slept on.
    const int64_t hourAhead = engine::platform::counterNow() + 3600 * 1000 * MILLISECOND;
    engine::platform::setCounterOverride([] { return int64_t(0); });
    engine::platform::sleepUntil(hourAhead);
    engine::platform::setCounterOverride(nullptr);
    SUCCEED();
}

TEST(ClockTest, SleepOverrideReceivesTheDeadline)
{
    int64_t received = -1;
    // The callback holds a reference to a local, so it must be removed before this test returns.
    engine::platform::setSleepOverride([&received](int64_t deadline) { received = deadline; });
    engine::platform::sleepUntil(42);
    engine::platform::setSleepOverride(nullptr);
    EXPECT_EQ(received, 42);
}

} // namespace
