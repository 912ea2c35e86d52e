/*
 * Creates and clones animation steps around a sprite frame without a texture, so no GL context is
 * set up. The fixture builds the sprite frame before each test body, and the factories' objects
 * stay alive in the autorelease pool until TearDown.
 */
#include "engine/nodes/AnimationFrame.h"

#include "engine/core/Director.h"
#include "engine/nodes/SpriteFrame.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class AnimationFrameTest : public ::testing::Test {
protected:
    // Takes the autorelease pool with it.
    void TearDown() override { Director::getInstance()->release(); }

    SpriteFrame* spriteFrame =
        SpriteFrame::createWithTextureInPixels(nullptr, Rect(1, 2, 3, 4), true, Point(5, 6), Size(7, 8));
    const ValueMap userInfo{{"tag", Value(3)}};
};

TEST_F(AnimationFrameTest, KeepsItsSpriteFrameDelayAndUserInfo)
{
    AnimationFrame* step = AnimationFrame::create(spriteFrame, 2.5f, userInfo);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->getSpriteFrame(), spriteFrame);
    // One reference dates from the sprite frame's creation and belongs to the pool, the other is
    // the step's.
    EXPECT_EQ(spriteFrame->getReferenceCount(), 2u);
    EXPECT_EQ(step->getDelayUnits(), 2.5f);
    EXPECT_EQ(step->getUserInfo().at("tag").toInt(), 3);
}

TEST_F(AnimationFrameTest, ACloneHasACloneOfTheSpriteFrame)
{
    AnimationFrame* step = AnimationFrame::create(spriteFrame, 2.5f, userInfo);
    AnimationFrame* copy = step->clone();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->getSpriteFrame(), spriteFrame);
    EXPECT_TRUE(copy->getSpriteFrame()->getRectInPixels().isNearlyEqual(Rect(1, 2, 3, 4)));
    EXPECT_TRUE(copy->getSpriteFrame()->isRotated());
    EXPECT_EQ(copy->getDelayUnits(), 2.5f);
    EXPECT_EQ(copy->getUserInfo().at("tag").toInt(), 3);
}

TEST_F(AnimationFrameTest, ThereIsNoStepWithoutASpriteFrame)
{
    testing_support::LogCapture log;
    EXPECT_EQ(AnimationFrame::create(nullptr, 1.0f, ValueMap()), nullptr);
    // The text stops at the colon, so the line number that follows may change freely.
    EXPECT_TRUE(log.contains("AnimationFrame::init: a step needs a sprite frame (AnimationFrame.cpp:"));
    EXPECT_TRUE(log.contains("AnimationFrame::create: init failed"));
}

} // namespace
