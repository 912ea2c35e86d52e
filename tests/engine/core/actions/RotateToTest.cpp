/*
 * Checks that RotateTo picks the shorter direction to an absolute angle, starting from the node's
 * angle reduced to within one turn. A table supplies start and target, and each row gets a fresh
 * node so that no angle carries over.
 */
#include "engine/core/actions/RotateTo.h"

#include "support/ActionTestSupport.h"

#include <gtest/gtest.h>

using engine::Node;
using engine::RotateTo;
using testing_support::drive;

namespace {

using RotateToTest = testing_support::ActionFixture;

TEST_F(RotateToTest, TurnsTheShortWayFromTheAngleWithinOneTurn)
{
    struct Case {
        float from;
        float to;
        float halfway;
        float end;
    };
    // The end is the start plus the shortened turn and is not wrapped back, so 350 to 10 ends at
    // 370.
    const Case cases[] = {
        {350.0f, 10.0f, 360.0f, 370.0f},   // −340 becomes +20
        {-370.0f, 0.0f, -5.0f, 0.0f},      // starts from −10
        {0.0f, 270.0f, -45.0f, -90.0f},    // 270 becomes −90
        {10.0f, -200.0f, 85.0f, 160.0f},   // −210 becomes +150
        {0.0f, 180.0f, 90.0f, 180.0f},     // exactly half a turn stays as it is
    };
    for (const Case& c : cases) {
        // Adds the row's angles to a failure message, since the rows share the same assertions.
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        Node* node = makeNode();
        node->setRotation(c.from);
        RotateTo* turn = RotateTo::create(1.0f, c.to);
        drive(turn, node, {0.0f, 0.5f});
        EXPECT_FLOAT_EQ(node->getRotationSkewX(), c.halfway);
        EXPECT_FLOAT_EQ(node->getRotationSkewY(), c.halfway);
        turn->step(0.5f);
        EXPECT_FLOAT_EQ(node->getRotationSkewX(), c.end);
    }
}

TEST_F(RotateToTest, HasNoReverseAndClonesItsDestination)
{
    EXPECT_EQ(RotateTo::create(1.0f, 45.0f)->reverse(), nullptr);
    Node* node = makeNode();
    drive(RotateTo::create(1.0f, 45.0f)->clone(), node, {0.0f, 1.0f});
    EXPECT_FLOAT_EQ(node->getRotation(), 45.0f);
}

} // namespace
