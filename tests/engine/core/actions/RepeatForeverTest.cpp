/*
 * Repeats an inner action without end and checks the handover between loops. When the inner action
 * finishes, it is started again in the same step and given the time left over, so loops do not
 * drift. The wrapper does not report done, and its reverse depends on the inner action having one.
 */
#include "engine/core/actions/RepeatForever.h"

#include "support/ActionTestSupport.h"

#include "engine/core/actions/MoveBy.h"
#include "engine/core/actions/RotateTo.h"

#include <gtest/gtest.h>

#include <vector>

using engine::Node;
using engine::Point;
using engine::RepeatForever;
using testing_support::drive;
using testing_support::ProbeAction;

namespace {

using RepeatForeverTest = testing_support::ActionFixture;

TEST_F(RepeatForeverTest, RestartsTheInnerActionCarryingTheTimeItRanOver)
{
    Node* node = makeNode();
    ProbeAction* inner = ProbeAction::create(1.0f);
    RepeatForever* forever = RepeatForever::create(inner);
    // The last step brings the inner clock to 1.25. The inner action is updated with 1.0, started
    // again at 0.0 and then moved on by the spare 0.25, so three steps give five updates.
    drive(forever, node, {0.0f, 0.5f, 0.75f});
    ASSERT_EQ(inner->updates.size(), 5u);
    EXPECT_EQ(inner->updates[2], 1.0f);
    EXPECT_EQ(inner->updates[3], 0.0f) << "the restart shows its start";
    EXPECT_FLOAT_EQ(inner->updates[4], 0.25f);
    EXPECT_EQ(inner->starts, 2);
    EXPECT_FALSE(forever->isDone());
    forever->stop();
    EXPECT_EQ(inner->stops, 1);
}

TEST_F(RepeatForeverTest, RunsUntilRemoved)
{
    Node* node = makeNode();
    node->runAction(RepeatForever::create(engine::MoveBy::create(0.5f, Point(1, 0))));
    // The first update counts as zero, so 101 updates give 25 seconds: 50 loops of half a second,
    // each moving the node by 1.
    for (int i = 0; i < 101; ++i)
        manager->update(0.25f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 50.0f);
    EXPECT_NE(node->getActionByTag(engine::Action::INVALID_TAG), nullptr);
}

TEST_F(RepeatForeverTest, ReverseAndClone)
{
    Node* node = makeNode();
    RepeatForever* forever = RepeatForever::create(engine::MoveBy::create(1.0f, Point(2, 0)));
    // The reverse repeats the reversed inner move, which takes the node to -2. Half a loop of the
    // clone then adds 1.
    drive(forever->reverse(), node, {0.0f, 1.0f});
    EXPECT_EQ(node->getPosition(), Point(-2, 0));
    drive(forever->clone(), node, {0.0f, 0.5f});
    EXPECT_EQ(node->getPosition(), Point(-1, 0));
    // RotateTo has no reverse, so there is nothing to repeat backwards and the result is null.
    EXPECT_EQ(RepeatForever::create(engine::RotateTo::create(1.0f, 1.0f))->reverse(), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
}

} // namespace
