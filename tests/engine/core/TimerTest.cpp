/*
 * Checks the arithmetic of Timer::update() alone: when a call is due, what time it sees and when
 * the timer ends. A small subclass supplies trigger() and cancel(), which update() calls, and
 * stores the results, so neither a scheduler nor a target is involved. Most cases sit in a table
 * of step sizes and expected calls.
 */
#include "engine/core/Timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what the step asks of a timer instead of calling anybody.
class RecordingTimer : public engine::Timer {
public:
    // The scheduler may be null here because the overrides below do not use one.
    RecordingTimer(float interval, unsigned int repeat, float delay) { setupTimer(nullptr, interval, repeat, delay); }
    // Reads the elapsed time during the call, before the step changes it for the next round.
    void trigger() override { fired.push_back(getElapsed()); }
    // Only sets a flag; whoever steps the timer has to look at it and stop.
    void cancel() override { cancelled = true; }

    std::vector<float> fired;
    bool cancelled = false;
};

// One timer with its steps and the expected outcome. In "callback gets the accumulated time", the
// first 0.375 starts the clock, two more give 0.75 and a call, and the count restarts from zero,
// not from the extra 0.25, so two further steps give 0.75 again. Time beyond a delay, in contrast,
// is carried over.
struct StepCase {
    const char* name;
    float interval;
    unsigned int repeat;
    float delay;
    std::vector<float> steps;   // applied until the timer cancels itself
    std::vector<float> fired;   // accumulated time seen by each call
    bool cancelled;
    // Smaller than the number of steps when the timer ends early: "repeat 0 fires once" lists four
    // and takes two.
    size_t stepsTaken;
};

// Step sizes are exact binary fractions so that accumulated times compare exactly.
const StepCase stepCases[] = {
    {"first step only starts the clock", 0.0f, engine::REPEAT_FOREVER, 0.0f, {5.0f}, {}, false, 1},
    {"interval 0 fires on every step after the first", 0.0f, engine::REPEAT_FOREVER, 0.0f,
     {0.25f, 0.25f, 0.5f}, {0.25f, 0.5f}, false, 3},
    {"callback gets the accumulated time", 0.5f, engine::REPEAT_FOREVER, 0.0f,
     {0.375f, 0.375f, 0.375f, 0.375f, 0.375f}, {0.75f, 0.75f}, false, 5},
    {"a long step fires once and does not catch up", 0.5f, engine::REPEAT_FOREVER, 0.0f,
     {0.25f, 2.0f, 0.25f}, {2.0f}, false, 3},
    {"repeat 0 fires once", 0.5f, 0, 0.0f, {0.0f, 0.5f, 0.5f, 0.5f}, {0.5f}, true, 2},
    {"repeat 2 fires three times", 0.5f, 2, 0.0f,
     {0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, true, 4},
    {"the time past the delay counts towards the interval", 0.5f, 1, 1.0f,
     {0.0f, 0.75f, 0.75f, 0.25f, 0.5f}, {1.5f, 0.75f}, true, 4},
    {"a delayed timer that runs forever goes on after its delay", 0.5f, engine::REPEAT_FOREVER, 1.0f,
     {0.0f, 0.5f, 0.5f, 0.5f, 0.5f}, {1.0f, 0.5f, 0.5f}, false, 5},
    {"repeat one below the largest value means forever", 0.0f, 0xFFFFFFFEu, 0.0f,
     {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, false, 4},
};

TEST(TimerTest, StepArithmetic)
{
    for (const StepCase& c : stepCases) {
        SCOPED_TRACE(c.name);
        auto* timer = new RecordingTimer(c.interval, c.repeat, c.delay);
        size_t taken = 0;
        for (float dt : c.steps) {
            // Stepping on after the end would record calls that a removed timer would not make.
            if (timer->cancelled)
                break;
            timer->update(dt);
            ++taken;
        }
        EXPECT_EQ(timer->fired, c.fired);
        EXPECT_EQ(timer->cancelled, c.cancelled);
        EXPECT_EQ(taken, c.stepsTaken);
        timer->release();
    }
}

TEST(TimerTest, CountsExecutionsUnlessRunningForever)
{
    auto* counted = new RecordingTimer(0.0f, 5, 0.0f);
    auto* forever = new RecordingTimer(0.0f, engine::REPEAT_FOREVER, 0.0f);
    EXPECT_FALSE(counted->isRunForever());
    EXPECT_TRUE(forever->isRunForever());
    // A negative value marks a clock that has not started, which sets it apart from one standing
    // at 0.
    EXPECT_EQ(counted->getElapsed(), -1.0f);
    for (int i = 0; i < 4; ++i) {
        counted->update(0.0f);
        forever->update(0.0f);
    }
    // Four steps less the starting one. That is below the six calls repeat 5 allows, so the timer
    // is still running; the endless timer keeps no count.
    EXPECT_EQ(counted->getTimesExecuted(), 3u);
    EXPECT_EQ(forever->getTimesExecuted(), 0u);
    counted->release();
    forever->release();
}

TEST(TimerTest, SetIntervalTakesEffectOnTheRunningCount)
{
    auto* timer = new RecordingTimer(1.0f, engine::REPEAT_FOREVER, 0.0f);
    timer->update(0.0f);
    timer->update(0.5f);
    // The clock already stands at 0.5, beyond the new interval. Setting the interval does not fire
    // by itself; the next step does, with 0.75.
    timer->setInterval(0.25f);
    EXPECT_EQ(timer->getInterval(), 0.25f);
    timer->update(0.25f);
    EXPECT_EQ(timer->fired, std::vector<float>{0.75f});
    timer->release();
}

} // namespace
