/*
 * Checks how Sequence maps one time value from 0 to 1 onto two child actions, and how longer lists
 * are built from such pairs. Probe actions record their starts, updates and stops, so the tests
 * can see which child was active and what time it was given. Other tests use real moves, delays
 * and callbacks to check the effect on a node. Some call update directly to jump or go backwards
 * in a way that steady stepping would not.
 */
#include "engine/core/actions/Sequence.h"

#include "support/ActionTestSupport.h"

#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/DelayTime.h"
#include "engine/core/actions/MoveBy.h"
#include "engine/core/actions/RotateTo.h"

#include <gtest/gtest.h>

#include <vector>

using engine::Node;
using engine::Point;
using engine::Sequence;
using testing_support::drive;
using testing_support::ProbeAction;

namespace {

using SequenceTest = testing_support::ActionFixture;

TEST_F(SequenceTest, TheFirstActionFinishesBeforeTheSecondTakesOver)
{
    Node* node = makeNode();
    ProbeAction* first = ProbeAction::create(1.0f);
    ProbeAction* second = ProbeAction::create(1.0f);
    Sequence* sequence = Sequence::createWithTwoActions(first, second);
    EXPECT_EQ(sequence->getDuration(), 2.0f);
    drive(sequence, node, {0.0f, 1.5f}); // t = 0.75, past the split of 0.5
    // The first action saw only 0 and the final 1: crossing the split completes it before the
    // second one begins at (0.75 - 0.5) / 0.5 = 0.5.
    EXPECT_EQ(first->updates, (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(first->stops, 1);
    EXPECT_EQ(second->updates, (std::vector<float>{0.5f}));
    sequence->step(0.5f);
    EXPECT_TRUE(sequence->isDone());
    // Stopping reaches only the action that is active, so the first one keeps the single stop it
    // got at the handover.
    sequence->stop();
    EXPECT_EQ(second->stops, 1);
    EXPECT_EQ(first->stops, 1);
}

TEST_F(SequenceTest, AFirstActionJumpedOverIsStillAppliedWhole)
{
    Node* node = makeNode();
    ProbeAction* first = ProbeAction::create(1.0f);
    ProbeAction* second = ProbeAction::create(3.0f);
    Sequence* sequence = Sequence::createWithTwoActions(first, second);
    sequence->startWithTarget(node);
    // The split lies at 1 / 4 = 0.25, so this jump skips the first action entirely. The second one
    // gets (0.5 - 0.25) / 0.75 = 1/3.
    sequence->update(0.5f);
    EXPECT_EQ(first->starts, 1);
    EXPECT_EQ(first->updates, (std::vector<float>{1.0f}));
    EXPECT_EQ(first->stops, 1);
    ASSERT_EQ(second->updates.size(), 1u);
    EXPECT_FLOAT_EQ(second->updates[0], 1.0f / 3.0f);
}

TEST_F(SequenceTest, PlayedBackIntoTheFirstActionItRewindsTheSecond)
{
    Node* node = makeNode();
    ProbeAction* first = ProbeAction::create(1.0f);
    ProbeAction* second = ProbeAction::create(1.0f);
    Sequence* sequence = Sequence::createWithTwoActions(first, second);
    sequence->startWithTarget(node);
    sequence->update(0.75f);
    // Going back over the split sends the second action to 0 and stops it, then starts the first
    // again at 0.25 / 0.5 = 0.5. The 1.0 before it comes from the first jump.
    sequence->update(0.25f);
    EXPECT_EQ(second->updates, (std::vector<float>{0.5f, 0.0f}));
    EXPECT_EQ(second->stops, 1);
    EXPECT_EQ(first->starts, 2) << "the first action starts over";
    EXPECT_EQ(first->updates, (std::vector<float>{1.0f, 0.5f}));
}

TEST_F(SequenceTest, InstantActionsInASequenceRunExactlyOnce)
{
    Node* node = makeNode();
    std::vector<int> calls;
    node->runAction(Sequence::create(engine::CallFunc::create([&calls] { calls.push_back(1); }),
                                     engine::DelayTime::create(0.1f),
                                     engine::CallFunc::create([&calls] { calls.push_back(2); }), nullptr));
    // Twenty frames of 0.02 cover 0.4 seconds, well past the 0.1 delay, so a callback that ran
    // again would show up.
    for (int i = 0; i < 20; ++i)
        manager->update(0.02f);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

TEST_F(SequenceTest, ListsFoldFromTheLeftAndEndAtTheFirstNull)
{
    ProbeAction* a = ProbeAction::create(1.0f);
    ProbeAction* b = ProbeAction::create(2.0f);
    ProbeAction* c = ProbeAction::create(4.0f);
    EXPECT_EQ(Sequence::create(a, b, c, nullptr)->getDuration(), 7.0f);
    EXPECT_EQ(Sequence::create(a, nullptr)->getDuration(), 1.0f) << "paired with an ExtraAction";
    EXPECT_EQ(Sequence::create(a)->getDuration(), 1.0f);
    // The null ends the list, so the 4 seconds of c are not counted.
    EXPECT_EQ(Sequence::create(a, nullptr, c)->getDuration(), 1.0f);
    EXPECT_EQ(Sequence::create(nullptr), nullptr);
    EXPECT_EQ(Sequence::createWithTwoActions(a, nullptr), nullptr);

    Node* node = makeNode();
    Sequence* single = Sequence::create(a, nullptr);
    drive(single, node, {0.0f, 1.0f});
    EXPECT_TRUE(single->isDone());
    EXPECT_EQ(a->updates.back(), 1.0f);
}

TEST_F(SequenceTest, ReverseRunsTheReversedActionsBackwards)
{
    Node* node = makeNode();
    Sequence* path = Sequence::create(engine::MoveBy::create(1.0f, Point(10, 0)),
                                      engine::MoveBy::create(1.0f, Point(0, 20)), nullptr);
    // The second leg starts from where the first ended, which gives (10, 20) rather than (0, 20).
    drive(path, node, {0.0f, 2.0f});
    EXPECT_EQ(node->getPosition(), Point(10, 20));
    Sequence* back = path->reverse();
    drive(back, node, {0.0f, 1.0f});
    EXPECT_EQ(node->getPosition(), Point(10, 0)) << "the vertical leg is undone first";
    back->step(1.0f);
    EXPECT_EQ(node->getPosition(), Point(0, 0));

    // The node is back at the origin here, so the clone has to cover both legs itself.
    drive(path->clone(), node, {0.0f, 2.0f});
    EXPECT_EQ(node->getPosition(), Point(10, 20));

    // An absolute action has no reverse, and neither has a sequence holding one.
    EXPECT_EQ(Sequence::create(engine::MoveBy::create(1.0f, Point()), engine::RotateTo::create(1.0f, 90.0f), nullptr)
                  ->reverse(),
              nullptr);
}

} // namespace
