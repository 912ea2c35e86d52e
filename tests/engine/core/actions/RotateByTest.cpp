/*
 * Drives RotateBy actions by hand on one node per test and checks the angles left behind. A
 * relative turn adds to the angles it finds, so a later drive starts where the one before it
 * stopped, and the expected numbers depend on that order.
 */
#include "engine/core/actions/RotateBy.h"

#include "support/ActionTestSupport.h"

#include <gtest/gtest.h>

using engine::Node;
using engine::RotateBy;
using engine::Vec3;
using testing_support::drive;

namespace {

using RotateByTest = testing_support::ActionFixture;

Vec3 vec3(float x, float y, float z)
{
    Vec3 v;
    return *engine::vec3Fill(&v, x, y, z);
}

TEST_F(RotateByTest, TurnsTheRotationSkewAnglesFromWhereTheyAre)
{
    Node* node = makeNode();
    node->setRotationSkewX(10.0f);
    node->setRotationSkewY(20.0f);
    // At half time X is 10 + 90 / 2 = 55 and Y is 20 - 30 / 2 = 5.
    RotateBy* turn = RotateBy::createWithAngleXY(1.0f, 90.0f, -30.0f);
    drive(turn, node, {0.0f, 0.5f});
    EXPECT_FLOAT_EQ(node->getRotationSkewX(), 55.0f);
    EXPECT_FLOAT_EQ(node->getRotationSkewY(), 5.0f);

    // The reverse takes off the full turn, although only half was applied: 55 - 90 = -35 and 5 +
    // 30 = 35.
    drive(turn->reverse(), node, {0.0f, 1.0f});
    EXPECT_FLOAT_EQ(node->getRotationSkewX(), -35.0f);
    EXPECT_FLOAT_EQ(node->getRotationSkewY(), 35.0f);

    drive(RotateBy::createWithAngle(1.0f, 35.0f)->clone(), node, {0.0f, 1.0f});
    EXPECT_FLOAT_EQ(node->getRotationSkewX(), 0.0f);
    EXPECT_FLOAT_EQ(node->getRotationSkewY(), 70.0f);
}

TEST_F(RotateByTest, TheThreeDimensionalFormTurnsAllThreeAxes)
{
    Node* node = makeNode();
    node->setRotation3D(vec3(10.0f, 0.0f, 5.0f));
    RotateBy* turn = RotateBy::createWithAngle3D(1.0f, vec3(20.0f, 40.0f, 60.0f));
    drive(turn, node, {0.0f, 0.5f});
    const Vec3 halfway = node->getRotation3D();
    EXPECT_FLOAT_EQ(halfway.x, 20.0f);
    EXPECT_FLOAT_EQ(halfway.y, 20.0f);
    EXPECT_FLOAT_EQ(halfway.z, 35.0f);

    drive(turn->reverse(), node, {0.0f, 1.0f});
    EXPECT_FLOAT_EQ(node->getRotation3D().x, 0.0f);
    EXPECT_FLOAT_EQ(node->getRotation3D().y, -20.0f);
    EXPECT_FLOAT_EQ(node->getRotation3D().z, -25.0f);
}

} // namespace
