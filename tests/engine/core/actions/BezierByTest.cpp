/*
 * Moves a node along cubic curves and compares its position with the curve worked out by hand.
 * BezierBy reads its points as offsets from where the node is at the start, while BezierTo reads
 * them as absolute positions. The reverse is checked at its middle as well as its end, since a
 * wrong path could still end in the right place.
 */
#include "engine/core/actions/BezierBy.h"

#include "support/ActionTestSupport.h"

#include <gtest/gtest.h>

using engine::BezierBy;
using engine::BezierConfig;
using engine::BezierTo;
using engine::Node;
using engine::Point;
using testing_support::drive;

namespace {

using BezierByTest = testing_support::ActionFixture;

TEST_F(BezierByTest, FollowsTheCubicFromTheStart)
{
    Node* node = makeNode();
    node->setPosition(Point(100, 100));
    // The configuration lists the end first and then the two control points. At a quarter of the
    // time these offsets put the node at (112.5, 122.5).
    BezierBy* curve = BezierBy::create(1.0f, BezierConfig{Point(80, 0), Point(0, 40), Point(80, 40)});
    drive(curve, node, {0.0f, 0.25f});
    // A quarter in, the first control point weighs three times the second:
    // 3·0.25·0.5625·c1 + 3·0.0625·0.75·c2 + 0.015625·end
    EXPECT_FLOAT_EQ(node->getPosition().x, 100 + 0.140625f * 80 + 0.015625f * 80);
    EXPECT_FLOAT_EQ(node->getPosition().y, 100 + 0.421875f * 40 + 0.140625f * 40);
    curve->step(0.25f);
    // 3·0.5·0.25·c1 + 3·0.25·0.5·c2 + 0.125·end
    EXPECT_FLOAT_EQ(node->getPosition().x, 100 + 0.375f * 80 + 0.125f * 80);
    EXPECT_FLOAT_EQ(node->getPosition().y, 100 + 0.375f * 40 + 0.375f * 40);
    curve->step(0.5f);
    EXPECT_EQ(node->getPosition(), Point(180, 100));
}

TEST_F(BezierByTest, ReverseWalksBackAndBezierToHasNone)
{
    Node* node = makeNode();
    BezierBy* curve = BezierBy::create(1.0f, BezierConfig{Point(60, 20), Point(10, 50), Point(40, 70)});
    // The way back starts at the old end, so its control points swap places and are measured from
    // there: (-20, 50) and then (-50, 30). Both directions then pass (26.25, 47.5) halfway.
    BezierBy* back = curve->reverse();
    drive(curve, node, {0.0f, 0.5f});
    const Point middle = node->getPosition();
    curve->step(0.5f);
    // The reverse runs the same path backwards: its middle is the curve's middle.
    drive(back, node, {0.0f, 0.5f});
    // The two directions add up different terms, so rounding may set them slightly apart.
    EXPECT_NEAR(node->getPosition().x, middle.x, 1e-3);
    EXPECT_NEAR(node->getPosition().y, middle.y, 1e-3);
    back->step(0.5f);
    EXPECT_NEAR(node->getPosition().x, 0.0f, 1e-3);
    EXPECT_NEAR(node->getPosition().y, 0.0f, 1e-3);

    EXPECT_EQ(BezierTo::create(1.0f, BezierConfig{})->reverse(), nullptr);
}

TEST_F(BezierByTest, BezierToEndsAtItsAbsolutePoint)
{
    Node* node = makeNode();
    node->setPosition(Point(-30, 10));
    BezierTo* curve = BezierTo::create(0.5f, BezierConfig{Point(200, 200), Point(0, 100), Point(100, 200)});
    drive(curve, node, {0.0f, 0.5f});
    EXPECT_EQ(node->getPosition(), Point(200, 200));
    node->setPosition(Point(0, 0));
    // The clone starts from another position and must still end at the same point, so it has to
    // keep the absolute points and not the offsets measured in the first run.
    drive(curve->clone(), node, {0.0f, 0.5f});
    EXPECT_EQ(node->getPosition(), Point(200, 200));
}

} // namespace
