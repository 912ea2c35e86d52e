/*
 * Checks that Spawn runs two actions side by side and lasts as long as the longer one, with the
 * shorter one padded by idle time. Lists are folded into pairs from the left, and a null pair
 * member or an empty list yields no action. Real moves and fades show the effect on a node, while
 * probes count the calls passed on to both children.
 */
#include "engine/core/actions/Spawn.h"

#include "support/ActionTestSupport.h"

#include "engine/core/actions/FadeTo.h"
#include "engine/core/actions/MoveBy.h"
#include "engine/core/actions/ScaleTo.h"

#include <gtest/gtest.h>

using engine::Node;
using engine::Point;
using engine::Spawn;
using testing_support::drive;
using testing_support::ProbeAction;

namespace {

using SpawnTest = testing_support::ActionFixture;

TEST_F(SpawnTest, TheShorterActionIsPaddedAndFinishesEarly)
{
    Node* node = makeNode();
    node->setOpacity(0);
    Spawn* spawn = Spawn::create(engine::MoveBy::create(1.0f, Point(30, 0)), engine::FadeIn::create(3.0f), nullptr);
    EXPECT_EQ(spawn->getDuration(), 3.0f);
    // At 0.5 of 3 seconds the move is half done, because it keeps its own length of 1 second
    // inside the padding.
    drive(spawn, node, {0.0f, 0.5f});
    EXPECT_FLOAT_EQ(node->getPosition().x, 15.0f);
    spawn->step(0.5f); // t = 1/3
    EXPECT_FLOAT_EQ(node->getPosition().x, 30.0f);
    spawn->step(1.0f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 30.0f);
    // Two of three seconds have passed, so the opacity is 255 * 2 / 3 = 170.
    EXPECT_EQ(node->getOpacity(), 170);
    spawn->step(1.0f);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_TRUE(spawn->isDone());
}

TEST_F(SpawnTest, StartsUpdatesAndStopsBothActions)
{
    Node* node = makeNode();
    ProbeAction* one = ProbeAction::create(2.0f);
    ProbeAction* two = ProbeAction::create(2.0f);
    Spawn* spawn = Spawn::createWithTwoActions(one, two);
    drive(spawn, node, {0.0f, 1.0f});
    spawn->stop();
    for (ProbeAction* probe : {one, two}) {
        EXPECT_EQ(probe->starts, 1);
        EXPECT_EQ(probe->updates, (std::vector<float>{0.0f, 0.5f}));
        EXPECT_EQ(probe->stops, 1);
    }
}

TEST_F(SpawnTest, ListsFoldAndPadFromTheLeft)
{
    ProbeAction* a = ProbeAction::create(1.0f);
    ProbeAction* b = ProbeAction::create(2.0f);
    ProbeAction* c = ProbeAction::create(0.5f);
    // The pairs give max(1, 2) = 2 and then max(2, 0.5) = 2, so here the last action is the padded
    // one.
    EXPECT_EQ(Spawn::create(a, b, c, nullptr)->getDuration(), 2.0f);
    EXPECT_EQ(Spawn::create(a, nullptr)->getDuration(), 1.0f);
    EXPECT_EQ(Spawn::create(nullptr), nullptr);
    EXPECT_EQ(Spawn::createWithTwoActions(nullptr, a), nullptr);
}

TEST_F(SpawnTest, ReverseAndClone)
{
    Node* node = makeNode();
    Spawn* spawn = Spawn::create(engine::MoveBy::create(1.0f, Point(10, 0)),
                                 engine::MoveBy::create(2.0f, Point(0, 10)), nullptr);
    drive(spawn, node, {0.0f, 2.0f});
    // Both offsets are taken back together, which returns the node to the origin and gives the
    // clone a known start.
    drive(spawn->reverse(), node, {0.0f, 2.0f});
    EXPECT_EQ(node->getPosition(), Point(0, 0));
    drive(spawn->clone(), node, {0.0f, 2.0f});
    EXPECT_EQ(node->getPosition(), Point(10, 10));
    // One child without a reverse is enough to leave the whole spawn without one.
    EXPECT_EQ(Spawn::create(engine::MoveBy::create(1.0f, Point()), engine::ScaleTo::createWithScale(1.0f, 2.0f),
                            nullptr)
                  ->reverse(),
              nullptr);
}

} // namespace
