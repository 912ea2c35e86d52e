/*
 * Checks how an interval action turns step times into progress, using a probe that records the
 * values it is updated with. The first step after a start sets the clock to zero, later steps add
 * their time, and the elapsed time over the duration is the progress passed on.
 */
#include "engine/core/actions/ActionInterval.h"

#include "support/ActionTestSupport.h"

#include "engine/core/actions/DelayTime.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

using testing_support::ProbeAction;

namespace {

using ActionIntervalTest = testing_support::ActionFixture;

TEST_F(ActionIntervalTest, TheFirstStepAppliesZeroAndTimeCountsFromTheSecond)
{
    engine::Node* node = makeNode();
    ProbeAction* probe = ProbeAction::create(1.0f);
    probe->startWithTarget(node);
    std::vector<bool> done;
    // Five steps of 0.25 add up to 1.25, but the first one's time is dropped, so the fifth lands
    // exactly on 1.0 and is the first to report done.
    for (int i = 0; i < 5; ++i) {
        probe->step(0.25f);
        done.push_back(probe->isDone());
    }
    EXPECT_EQ(probe->updates, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(done, (std::vector<bool>{false, false, false, false, true}));
}

TEST_F(ActionIntervalTest, ProgressIsClampedToZeroAndOne)
{
    engine::Node* node = makeNode();
    ProbeAction* probe = ProbeAction::create(1.0f);
    testing_support::drive(probe, node, {0.0f, -0.5f, 3.0f});
    EXPECT_EQ(probe->updates, (std::vector<float>{0.0f, 0.0f, 1.0f}));
}

TEST_F(ActionIntervalTest, StartingAgainRestartsTheClock)
{
    engine::Node* node = makeNode();
    ProbeAction* probe = ProbeAction::create(1.0f);
    testing_support::drive(probe, node, {0.0f, 0.6f});
    // The 0.1 falls to the first step after the restart and is not counted, so the clock reads 0.3
    // and not 0.4 or 0.9.
    testing_support::drive(probe, node, {0.1f, 0.3f});
    EXPECT_EQ(probe->updates, (std::vector<float>{0.0f, 0.6f, 0.0f, 0.3f}));
    EXPECT_FLOAT_EQ(probe->getElapsed(), 0.3f);
}

TEST_F(ActionIntervalTest, AZeroDurationLastsTwoSteps)
{
    engine::DelayTime* delay = engine::DelayTime::create(0.0f);
    // A zero duration is stored as FLT_EPSILON, which keeps the divisor for the progress above
    // zero.
    EXPECT_EQ(delay->getDuration(), FLT_EPSILON);
    EXPECT_EQ(delay->clone()->getDuration(), FLT_EPSILON);
    engine::Node* node = makeNode();
    // FLT_EPSILON is the edge case: the second step then brings the elapsed time exactly up to the
    // duration.
    for (float dt : {FLT_EPSILON, 0.001f, 1.0f}) {
        SCOPED_TRACE(dt);
        delay->startWithTarget(node);
        delay->step(dt);
        EXPECT_FALSE(delay->isDone());
        delay->step(dt);
        EXPECT_TRUE(delay->isDone());
    }
}

TEST_F(ActionIntervalTest, DelayTimeReversesIntoTheSameWait)
{
    engine::DelayTime* delay = engine::DelayTime::create(0.75f);
    EXPECT_EQ(delay->reverse()->getDuration(), 0.75f);
}

} // namespace
