/*
 * Moves a node by an offset or to a position and checks where it is along the way. MoveBy adds its
 * change to the position it finds at each step, so moves that overlap, and positions set from
 * outside, add up. MoveTo measures its offset when it starts, which decides what its reverse and
 * its clone can know.
 */
#include "engine/core/actions/MoveBy.h"

#include "support/ActionTestSupport.h"

#include <gtest/gtest.h>

using engine::MoveBy;
using engine::MoveTo;
using engine::Node;
using engine::Point;
using testing_support::drive;

namespace {

using MoveByTest = testing_support::ActionFixture;

TEST_F(MoveByTest, MovesByTheDeltaTimesTheProgress)
{
    Node* node = makeNode();
    node->setPosition(Point(10, 10));
    MoveBy* move = MoveBy::create(1.0f, Point(100, -20));
    drive(move, node, {0.0f, 0.25f});
    EXPECT_EQ(node->getPosition(), Point(35, 5));
    move->step(0.75f);
    EXPECT_EQ(node->getPosition(), Point(110, -10));
}

TEST_F(MoveByTest, MovesOnOneNodeAddUp)
{
    Node* node = makeNode();
    MoveBy* right = MoveBy::create(1.0f, Point(100, 0));
    MoveBy* up = MoveBy::create(1.0f, Point(0, 50));
    // Both moves start from the same position before either one steps. If each set the node to
    // that start plus its own progress, the later one would wipe out the other's share.
    right->startWithTarget(node);
    up->startWithTarget(node);
    for (float dt : {0.0f, 0.5f, 0.5f}) {
        right->step(dt);
        up->step(dt);
    }
    EXPECT_EQ(node->getPosition(), Point(100, 50));

    // A position set from outside is carried along too.
    MoveBy* again = MoveBy::create(1.0f, Point(10, 0));
    drive(again, node, {0.0f, 0.5f});
    // The node is at (105, 50) here and is shifted to (105, 57). The second half of the move adds
    // the remaining 5, which gives (110, 57).
    node->setPosition(node->getPosition() + Point(0, 7));
    again->step(0.5f);
    EXPECT_EQ(node->getPosition(), Point(110, 57));
}

TEST_F(MoveByTest, MoveToEndsAtItsPositionWhereverItStarts)
{
    Node* node = makeNode();
    node->setPosition(Point(-40, 30));
    MoveTo* move = MoveTo::create(0.5f, Point(60, 80));
    // The offset from (-40, 30) to (60, 80) is (100, 50), and half of it leads to (10, 55).
    drive(move, node, {0.0f, 0.25f});
    EXPECT_EQ(node->getPosition(), Point(10, 55));
    move->step(0.25f);
    EXPECT_EQ(node->getPosition(), Point(60, 80));
}

TEST_F(MoveByTest, ReversesAndClones)
{
    Node* node = makeNode();
    MoveBy* by = MoveBy::create(2.0f, Point(30, 40));
    MoveBy* back = by->reverse();
    EXPECT_EQ(back->getDuration(), 2.0f);
    drive(by, node, {0.0f, 2.0f});
    drive(back, node, {0.0f, 2.0f});
    EXPECT_EQ(node->getPosition(), Point(0, 0));

    MoveTo* to = MoveTo::create(1.0f, Point(20, 0));
    MoveBy* unstarted = to->reverse();
    drive(unstarted, node, {0.0f, 1.0f});
    EXPECT_EQ(node->getPosition(), Point(0, 0)) << "no offset is known before the start";
    drive(to, node, {0.0f, 1.0f});
    // The move has now run and measured an offset of (20, 0), so a reverse taken at this point
    // leads back to the start.
    drive(to->reverse(), node, {0.0f, 1.0f});
    EXPECT_EQ(node->getPosition(), Point(0, 0));

    MoveTo* copy = to->clone();
    node->setPosition(Point(5, 5));
    // With the old offset of (20, 0) the copy would end at (25, 5). It measures again from (5, 5)
    // and ends at (20, 0).
    drive(copy, node, {0.0f, 1.0f});
    EXPECT_EQ(node->getPosition(), Point(20, 0)) << "a clone keeps the end, not the measured offset";
}

TEST_F(MoveByTest, RestartedWithoutATargetItLeavesTheOldTargetAlone)
{
    Node* node = makeNode();
    MoveBy* move = MoveBy::create(1.0f, Point(10, 10));
    drive(move, node, {0.0f, 0.5f});
    EXPECT_EQ(node->getPosition(), Point(5, 5));
    // The second start replaces the node with null. Were the old target kept, this full step would
    // carry it another (10, 10).
    drive(move, nullptr, {0.0f, 1.0f});
    EXPECT_EQ(node->getPosition(), Point(5, 5));
}

} // namespace
