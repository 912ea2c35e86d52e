/*
 * Repeats an inner action a given number of times and checks that the loops add up exactly. The
 * duration is the inner duration times the count, and a single step may cross from one loop into
 * the next or over several. Whatever the frame size, a loop must end with progress 1 and be
 * stopped once. Instant actions have no length, so for them the tests count calls.
 */
#include "engine/core/actions/Repeat.h"

#include "support/ActionTestSupport.h"

#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/MoveBy.h"
#include "engine/core/actions/RotateTo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using engine::Node;
using engine::Point;
using engine::Repeat;
using testing_support::drive;
using testing_support::driveUntilDone;
using testing_support::ProbeAction;

namespace {

using RepeatTest = testing_support::ActionFixture;

TEST_F(RepeatTest, AnInstantActionRunsExactlyTheGivenNumberOfTimes)
{
    // Zero is the edge case: the repeat must finish and leave the manager without calling the
    // function.
    for (unsigned int times : {0u, 1u, 3u}) {
        SCOPED_TRACE(times);
        Node* node = makeNode();
        unsigned int calls = 0;
        node->runAction(Repeat::create(engine::CallFunc::create([&calls] { ++calls; }), times));
        // Five updates are more than the largest count needs, so a call too many would show up.
        for (int i = 0; i < 5; ++i)
            manager->update(0.016f);
        EXPECT_EQ(calls, times);
        EXPECT_EQ(node->getActionByTag(engine::Action::INVALID_TAG), nullptr) << "the repeat is done";
    }
}

TEST_F(RepeatTest, TheInnerActionSeesItsOwnProgressAndEndsEachLoop)
{
    Node* node = makeNode();
    ProbeAction* inner = ProbeAction::create(1.0f);
    Repeat* repeat = Repeat::create(inner, 2);
    EXPECT_EQ(repeat->getDuration(), 2.0f);
    // The loop border at 1.0 adds an update: the first loop ends with 1.0 and the second begins
    // with 0.0, so four steps give five updates. Progress is that of the inner loop, not of the
    // whole two seconds.
    drive(repeat, node, {0.0f, 0.5f, 0.5f, 0.25f});
    EXPECT_EQ(inner->updates, (std::vector<float>{0.0f, 0.5f, 1.0f, 0.0f, 0.25f}));
    EXPECT_EQ(inner->starts, 2);
    EXPECT_EQ(inner->stops, 1);
    EXPECT_FALSE(repeat->isDone());

    repeat->step(0.75f);
    EXPECT_TRUE(repeat->isDone());
    EXPECT_EQ(inner->stops, 2);
    repeat->stop();
    EXPECT_EQ(inner->stops, 2) << "a finished loop is not stopped again";
}

TEST_F(RepeatTest, ARepeatedMoveEndsExactlyAtTheSumOfItsMoves)
{
    // Loops of one frame each at 60 frames per second, and frames that do not
    // divide the loops: odd sizes, and frames longer than a loop.
    for (float dt : {1.0f / 60.0f, 0.007f, 0.031f, 0.05f}) {
        SCOPED_TRACE(dt);
        Node* node = makeNode();
        ProbeAction* probe = ProbeAction::create(1.0f / 60.0f);
        Repeat* moves = Repeat::create(engine::MoveBy::create(1.0f / 60.0f, Point(10, 0)), 10);
        Repeat* probes = Repeat::create(probe, 10);
        const int steps = driveUntilDone(moves, node, dt);
        EXPECT_EQ(node->getPosition(), Point(100, 0));
        // The loops last about 0.167 seconds in total. With a frame of 0.05 that is 3 whole
        // frames, so at most 6 steps are allowed; the extra 3 cover the zero-time first step, a
        // last partial frame and rounding.
        EXPECT_LE(steps, static_cast<int>(10.0f / 60.0f / dt) + 3);
        // The probe just records what it is given, so it can run without a target.
        driveUntilDone(probes, nullptr, dt);
        EXPECT_EQ(probe->stops, 10) << "every loop ends once";
        // The comparison is exact: a loop that ended close to 1 would not be counted, and a move
        // ending that way would fall short of its 10.
        EXPECT_EQ(std::count(probe->updates.begin(), probe->updates.end(), 1.0f), 10);
    }
}

TEST_F(RepeatTest, ReverseAndCloneKeepTheCount)
{
    Node* node = makeNode();
    Repeat* repeat = Repeat::create(engine::MoveBy::create(0.5f, Point(3, 0)), 4);
    driveUntilDone(repeat, node, 0.1f);
    EXPECT_EQ(node->getPosition(), Point(12, 0));
    driveUntilDone(repeat->reverse(), node, 0.1f);
    EXPECT_EQ(node->getPosition(), Point(0, 0));

    unsigned int calls = 0;
    Repeat* callTwice = Repeat::create(engine::CallFunc::create([&calls] { ++calls; }), 2);
    // The original is not run, so both calls come from the clone, which has kept the function as
    // well as the count.
    driveUntilDone(callTwice->clone(), node, 0.1f);
    EXPECT_EQ(calls, 2u);

    EXPECT_EQ(Repeat::create(engine::RotateTo::create(1.0f, 90.0f), 2)->reverse(), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
}

} // namespace
