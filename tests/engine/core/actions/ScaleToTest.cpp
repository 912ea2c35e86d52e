/*
 * Scales a node towards absolute factors and checks every axis halfway and at the end, then does
 * the same for a clone of the uniform form and for the absent reverse.
 */
#include "engine/core/actions/ScaleTo.h"

#include "support/ActionTestSupport.h"

#include <gtest/gtest.h>

using engine::Node;
using engine::ScaleTo;
using testing_support::drive;

namespace {

using ScaleToTest = testing_support::ActionFixture;

TEST_F(ScaleToTest, ScalesEachAxisFromItsStart)
{
    Node* node = makeNode();
    node->setScaleX(2.0f);
    node->setScaleZ(3.0f);
    // Y was not set and starts at 1, so halfway the axes stand at (2 + 4) / 2, (1 + 0) / 2 and (3
    // + 1) / 2.
    ScaleTo* scale = ScaleTo::createWithScaleXY(1.0f, 4.0f, 0.0f);
    drive(scale, node, {0.0f, 0.5f});
    EXPECT_FLOAT_EQ(node->getScaleX(), 3.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(node->getScaleZ(), 2.0f) << "the XY form scales Z to 1";
    scale->step(0.5f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 4.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.0f);
    EXPECT_FLOAT_EQ(node->getScaleZ(), 1.0f);

    drive(ScaleTo::createWithScale(1.0f, 1.5f)->clone(), node, {0.0f, 1.0f});
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1.5f);
    EXPECT_FLOAT_EQ(node->getScaleZ(), 1.5f);
    EXPECT_EQ(ScaleTo::createWithScale(1.0f, 2.0f)->reverse(), nullptr);
}

} // namespace
