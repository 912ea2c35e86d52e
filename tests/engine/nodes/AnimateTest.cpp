/*
 * Plays sprite-frame animations on a sprite that logs each frame it is given, and checks order,
 * timing, restoring, reversing and cloning. Frames are 10-pixel-wide strips of one texture, so a
 * rectangle's x position identifies its frame. SetUp needs a working GL context before it can
 * create the texture and sprite; the tests then build an animation, wrap it in an action and step
 * it with the drive helpers.
 */
#include "engine/nodes/Animate.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/PoolManager.h"
#include "engine/nodes/Animation.h"
#include "engine/nodes/AnimationFrame.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/render/Texture2D.h"

#include "support/ActionTestSupport.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;
using testing_support::drive;
using testing_support::driveUntilDone;

namespace {

/// A sprite that records which frame it is told to show: frame i is the
/// 10-pixel-wide rectangle at x = 10 i.
class FrameRecordingSprite : public Sprite {
public:
    // Returns an autoreleased sprite, which lives until TearDown clears the pool. A failed
    // initialization is reported as a test failure but does not stop the function.
    static FrameRecordingSprite* create(Texture2D* texture)
    {
        auto* sprite = new FrameRecordingSprite();
        EXPECT_TRUE(sprite->initWithTexture(texture));
        sprite->autorelease();
        return sprite;
    }

    void setSpriteFrame(SpriteFrame* frame) override
    {
        // Logged before the base class applies the frame. An x of 20 gives index 2.
        shown.push_back(int(frame->getRect().origin.x) / 10);
        Sprite::setSpriteFrame(frame);
    }

    std::vector<int> shown;
};

class AnimateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.isReady());
        texture = new Texture2D();
        // No pixel data is passed, since the tests look at rectangles and never at colours. The
        // width of 64 has room for frames at x = 0, 10 and 20 and for the starting rectangle at
        // 50.
        ASSERT_TRUE(texture->initWithData(nullptr, 0, Texture2D::PixelFormat::RGBA8888, 64, 16, Size(64, 16)));
        sprite = FrameRecordingSprite::create(texture);
        sprite->setTextureRect(Rect(50, 0, 10, 16)); // none of the animation's frames
    }

    void TearDown() override
    {
        // The sprites hold the shader program, which must go before the context.
        PoolManager::getInstance()->getCurrentPool()->clear();
        // Gives up the reference that new created in SetUp, while the context still exists: gl is
        // a member and is destroyed after TearDown.
        texture->release();
    }

    /// `count` frames of one delay unit each.
    Animation* makeAnimation(int count, float delayPerUnit, unsigned int loops, bool restore = false)
    {
        Animation* animation = Animation::create();
        for (int i = 0; i < count; ++i)
            animation->addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(10.0f * i, 0, 10, 16)));
        animation->setDelayPerUnit(delayPerUnit);
        animation->setLoops(loops);
        animation->setRestoreOriginalFrame(restore);
        return animation;
    }

    testing_support::GLTestContext gl;
    Texture2D* texture = nullptr;
    FrameRecordingSprite* sprite = nullptr;
};

TEST_F(AnimateTest, EachFrameShowsOncePerLoopAndTheLastStays)
{
    Animate* animate = Animate::create(makeAnimation(3, 0.1f, 2));
    ASSERT_NE(animate, nullptr);
    // Three frames of 0.1 seconds played twice give 0.6. The split times below are fractions of a
    // single loop, so they stay at thirds whatever the loop count.
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.6f);
    ASSERT_EQ(animate->getSplitTimes().size(), 3u);
    EXPECT_FLOAT_EQ(animate->getSplitTimes()[0], 0.0f);
    EXPECT_FLOAT_EQ(animate->getSplitTimes()[1], 1.0f / 3);
    EXPECT_FLOAT_EQ(animate->getSplitTimes()[2], 2.0f / 3);

    // Each frame lasts about four steps of 0.025, yet the log must hold it once per loop, so
    // repeated updates within a frame may not set it again.
    driveUntilDone(animate, sprite, 0.025f);
    animate->stop();
    EXPECT_EQ(sprite->shown, (std::vector<int>{0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(sprite->getTextureRect().origin.x, 20.0f);
}

TEST_F(AnimateTest, ZeroDelayStillStepsThroughTheFrames)
{
    Animate* animate = Animate::create(makeAnimation(3, 0.0f, 1));
    ASSERT_NE(animate, nullptr);
    // A total delay of zero invites a division by zero. This range check also rejects NaN, for
    // which both comparisons are false.
    for (float split : animate->getSplitTimes())
        EXPECT_TRUE(split >= 0.0f && split < 1.0f) << split;
    driveUntilDone(animate, sprite, 1.0f / 60);
    EXPECT_EQ(sprite->shown, (std::vector<int>{0, 1, 2}));
}

TEST_F(AnimateTest, RestoresTheEarlierFrameWhenAsked)
{
    for (bool restore : {true, false}) {
        SCOPED_TRACE(restore);
        // Puts back the starting rectangle, because the previous pass of the loop has changed it.
        sprite->setTextureRect(Rect(50, 0, 10, 16));
        Animate* animate = Animate::create(makeAnimation(2, 0.1f, 1, restore));
        driveUntilDone(animate, sprite, 0.05f);
        animate->stop();
        // Restoring brings back x = 50; otherwise the second and last frame, at x = 10, stays.
        EXPECT_EQ(sprite->getTextureRect().origin.x, restore ? 50.0f : 10.0f);
    }
}

TEST_F(AnimateTest, ReversePlaysCopiesBackwards)
{
    Animation* animation = makeAnimation(3, 0.1f, 1, true);
    Animate* forward = Animate::create(animation);
    Animate* backward = forward->reverse();
    ASSERT_NE(backward, nullptr);
    const Vector<AnimationFrame*>& frames = backward->getAnimation()->getFrames();
    ASSERT_EQ(frames.size(), 3u);
    // The reversed animation's first frame corresponds to the original's last but must be a
    // different object.
    EXPECT_NE(frames.at(0), animation->getFrames().at(2));
    EXPECT_TRUE(backward->getAnimation()->getRestoreOriginalFrame());
    EXPECT_FLOAT_EQ(backward->getDuration(), forward->getDuration());

    // The steps add up to the 0.3 second duration: the start shows frame 2, the halfway point
    // falls in the middle third and shows frame 1, and the end shows frame 0.
    drive(backward, sprite, {0.0f, 0.15f, 0.15f});
    EXPECT_EQ(sprite->shown, (std::vector<int>{2, 1, 0}));
}

TEST_F(AnimateTest, CloneSharesTheFramesButNotTheAnimation)
{
    Animation* animation = makeAnimation(2, 0.1f, 3);
    Animate* copy = Animate::create(animation)->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->getAnimation(), animation);
    // Unlike reverse, clone keeps the same frame objects, so changing a frame through one
    // animation is visible in the other. Two frames of 0.1 over three loops give the 0.6 below.
    EXPECT_EQ(copy->getAnimation()->getFrames().at(1), animation->getFrames().at(1));
    EXPECT_FLOAT_EQ(copy->getDuration(), 0.6f);
}

TEST_F(AnimateTest, NeedsAnAnimationAndASprite)
{
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    // A plain node is left alone.
    Animate* animate = Animate::create(makeAnimation(2, 0.1f, 1));
    Node* node = Node::create();
    // The target has no frames to show, but the action must still run out its time and finish.
    driveUntilDone(animate, node, 0.05f);
    EXPECT_TRUE(animate->isDone());
}

} // namespace
