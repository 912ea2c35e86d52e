/*
 * Feeds fixed nanosecond counters to getPerformanceTime through the platform's counter override
 * and checks how they split into seconds and microseconds. The override outlives a test body, so
 * the fixture removes it after each test. The last test installs none and compares two successive
 * readings.
 */
#include "engine/base/PerformanceTime.h"

#include "engine/base/Clock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

class PerformanceTimeTest : public ::testing::Test {
protected:
    // The table test's lambda refers to an array local to that test, so it must not stay
    // installed.
    void TearDown() override { engine::platform::setCounterOverride({}); }
};

TEST_F(PerformanceTimeTest, SplitsTheCounterIntoSecondsAndMicroseconds)
{
    struct Case {
        std::int64_t counter; // nanoseconds
        std::int32_t seconds;
        std::int32_t microseconds;
    };
    // Leftover nanoseconds are cut, not rounded: 1999999999 leaves 999999999 after the seconds,
    // which gives 999999 microseconds.
    const Case cases[] = {
        {0, 0, 0},
        {999, 0, 0},
        {1000, 0, 1},
        {2500000000LL, 2, 500000},
        {1999999999LL, 1, 999999},
        // Past 2^53 / 1e6 a product counter × 1e6 would round; the split must not.
        {1000000500000000LL, 1000000, 500000},
        {86400LL * 365 * 1000000000LL + 123456789LL, 86400 * 365, 123456},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        engine::platform::setCounterOverride([&c] { return c.counter; });
        engine::TimeValue time;
        engine::getPerformanceTime(&time);
        EXPECT_EQ(time.seconds, c.seconds);
        EXPECT_EQ(time.microseconds, c.microseconds);
    }
}

TEST_F(PerformanceTimeTest, ReturnsZeroWithOrWithoutSomewhereToWrite)
{
    engine::platform::setCounterOverride([] { return std::int64_t{2500000000LL}; });
    EXPECT_EQ(engine::getPerformanceTime(nullptr), 0);
    engine::TimeValue time;
    EXPECT_EQ(engine::getPerformanceTime(&time), 0);
    EXPECT_EQ(time.seconds, 2);
}

TEST_F(PerformanceTimeTest, RealClockNeverGoesBack)
{
    engine::TimeValue earlier;
    engine::TimeValue later;
    engine::getPerformanceTime(&earlier);
    engine::getPerformanceTime(&later);
    // Joining both fields keeps a carry in order: 1 s 999999 µs to 2 s 0 µs compares as 1999999 to
    // 2000000.
    auto micros = [](const engine::TimeValue& t) { return t.seconds * 1000000LL + t.microseconds; };
    EXPECT_LE(micros(earlier), micros(later));
    EXPECT_GE(later.microseconds, 0);
    EXPECT_LT(later.microseconds, 1000000);
}

} // namespace
