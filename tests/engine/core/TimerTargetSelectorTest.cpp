/*
 * Steps selector timers directly, without handing them to a scheduler, to check what
 * initWithSelector accepts, what the target receives and what cancelling touches. The fixture's
 * Listener is the target and stores the time passed to each call. In the last test a second timer
 * for the same target and selector is registered with the scheduler and must outlive the first.
 * Timers are created with one reference, which the test releases.
 */
#include "engine/core/Scheduler.h"
#include "engine/core/TimerTargetSelector.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Listener : public engine::Ref {
public:
    void onTimer(float elapsed) { received.push_back(elapsed); }
    std::vector<float> received;
};

class TimerTargetSelectorTest : public ::testing::Test {
protected:
    // Listener does not unschedule itself, so this removes what a test left registered while both
    // objects still exist.
    void TearDown() override
    {
        scheduler->unscheduleAllForTarget(&listener);
        scheduler->release();
    }

    engine::Scheduler* scheduler = new engine::Scheduler();
    Listener listener;
    engine::ScheduleSelector selector = engine::scheduleSelector(&Listener::onTimer);
};

TEST_F(TimerTargetSelectorTest, InitNeedsSchedulerTargetAndSelector)
{
    struct Case {
        engine::Scheduler* scheduler;
        engine::Ref* target;
        engine::ScheduleSelector selector;
        bool ok;
        const char* missing; // named in the log line of a refusal
    };
    // One complete set of arguments and three that lack exactly one of them, so a refusal can be
    // tied to its cause.
    for (Case c : {Case{scheduler, &listener, selector, true, ""}, Case{nullptr, &listener, selector, false, "scheduler"},
                   Case{scheduler, nullptr, selector, false, "target"},
                   Case{scheduler, &listener, nullptr, false, "selector"}}) {
        auto* timer = new engine::TimerTargetSelector();
        testing_support::LogCapture log;
        EXPECT_EQ(timer->initWithSelector(c.scheduler, c.target, c.selector, 0.5f, 3, 1.0f), c.ok);
        // The log line and the return value have to agree: a refusal names what is missing, and
        // success logs no refusal.
        EXPECT_EQ(log.contains(std::string("TimerTargetSelector::initWithSelector: ") + "a timer needs a scheduler, a "
                               "target and a selector; it has no " + c.missing),
                  !c.ok)
            << c.missing;
        if (c.ok) {
            EXPECT_EQ(timer->getScheduler(), scheduler);
            EXPECT_EQ(timer->getTarget(), &listener);
            EXPECT_EQ(timer->getSelector(), selector);
            EXPECT_EQ(timer->getInterval(), 0.5f);
            EXPECT_EQ(timer->getRepeat(), 3u);
            EXPECT_EQ(timer->getDelay(), 1.0f);
        }
        // A refused timer still belongs to the test and is released like any other.
        timer->release();
    }
}

TEST_F(TimerTargetSelectorTest, TriggerCallsTheSelectorWithTheAccumulatedTime)
{
    auto* timer = new engine::TimerTargetSelector();
    ASSERT_TRUE(timer->initWithSelector(scheduler, &listener, selector, 0.5f, engine::REPEAT_FOREVER, 0.0f));
    // The first step starts the clock. The next brings it to 0.25, below the interval, and the
    // last to 0.75, which fires once.
    timer->update(0.25f);
    timer->update(0.25f);
    timer->update(0.5f);
    EXPECT_EQ(listener.received, std::vector<float>{0.75f});
    // Checked while the timer still exists. A target must therefore outlive its timers or
    // unschedule them.
    EXPECT_EQ(listener.getReferenceCount(), 1u); // the target is not retained
    timer->release();
}

TEST_F(TimerTargetSelectorTest, CancelLeavesAnotherTimerOfTheSameSelectorAlone)
{
    scheduler->scheduleRepeatForever(selector, &listener, 0.0f, false);
    auto* stray = new engine::TimerTargetSelector();
    // Same target and selector as the scheduled timer but never registered, so cancelling by that
    // pair alone would hit the wrong timer.
    ASSERT_TRUE(stray->initWithSelector(scheduler, &listener, selector, 0.0f, 0, 0.0f));
    stray->update(0.0f);
    stray->update(0.0f); // its only call, after which it cancels itself
    ASSERT_EQ(listener.received.size(), 1u);
    stray->release();

    scheduler->update(0.0f);
    scheduler->update(0.0f);
    // One call came from the stray timer and one from the scheduled one, whose first pass only
    // started its clock.
    EXPECT_EQ(listener.received.size(), 2u) << "the scheduled timer must still be there";
}

} // namespace
