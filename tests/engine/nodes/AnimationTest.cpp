/*
 * Follows delays and ownership through Animation: sprite frames become steps of one delay unit,
 * ready-made steps bring their own units, and the duration is the sum of units times the delay per
 * unit. Reference counts show that steps are shared between a vector, an animation and its clone
 * rather than copied. Objects live in the autorelease pool until TearDown.
 */
#include "engine/nodes/Animation.h"

#include "engine/core/Director.h"
#include "engine/nodes/SpriteFrame.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class AnimationTest : public ::testing::Test {
protected:
    // Takes the autorelease pool with it.
    void TearDown() override { Director::getInstance()->release(); }

    // Makes a new object on every call, so the tests can tell frames apart by pointer.
    static SpriteFrame* anyFrame()
    {
        return SpriteFrame::createWithTextureInPixels(nullptr, Rect(0, 0, 1, 1), false, Point(), Size(1, 1));
    }
};

TEST_F(AnimationTest, ThreeFramesOfATenthLastThreeTenths)
{
    Animation* animation = Animation::create();
    EXPECT_EQ(animation->getLoops(), 1u);
    EXPECT_EQ(animation->getDelayPerUnit(), 0.0f);
    EXPECT_FALSE(animation->getRestoreOriginalFrame());
    SpriteFrame* frames[] = {anyFrame(), anyFrame(), anyFrame()};
    for (SpriteFrame* frame : frames)
        animation->addSpriteFrame(frame);
    animation->setDelayPerUnit(0.1f);

    // 3 × 0.1f is rounded, hence the tolerant comparison; the unit total is a sum of whole ones
    // and can be compared exactly.
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.3f);
    EXPECT_EQ(animation->getTotalDelayUnits(), 3.0f);
    ASSERT_EQ(animation->getFrames().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(animation->getFrames().at(i)->getSpriteFrame(), frames[i]);
        EXPECT_EQ(animation->getFrames().at(i)->getDelayUnits(), 1.0f);
    }
}

TEST_F(AnimationTest, ANullSpriteFrameIsRefused)
{
    Animation* animation = Animation::create();
    animation->addSpriteFrame(nullptr);
    EXPECT_TRUE(animation->getFrames().empty());
    EXPECT_EQ(animation->getTotalDelayUnits(), 0.0f);
}

TEST_F(AnimationTest, MadeFromStepsItSumsTheirDelayUnits)
{
    Vector<AnimationFrame*> steps;
    steps.pushBack(AnimationFrame::create(anyFrame(), 1.0f, ValueMap()));
    steps.pushBack(AnimationFrame::create(anyFrame(), 2.5f, ValueMap()));
    Animation* animation = Animation::createWithAnimationFrames(steps, 0.2f, 3);
    // 1.0 + 2.5 = 3.5 units, and 3.5 × 0.2 s gives 0.7 s.
    EXPECT_EQ(animation->getTotalDelayUnits(), 3.5f);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.7f);
    EXPECT_EQ(animation->getLoops(), 3u);
    EXPECT_EQ(animation->getFrames().at(1), steps.at(1));
    EXPECT_EQ(steps.at(1)->getReferenceCount(), 3u); // pool, vector, animation
}

TEST_F(AnimationTest, ACloneSharesTheSteps)
{
    Animation* animation = Animation::create();
    animation->addSpriteFrame(anyFrame());
    animation->addSpriteFrame(anyFrame());
    animation->setDelayPerUnit(0.25f);
    animation->setLoops(4);
    animation->setRestoreOriginalFrame(true);
    AnimationFrame* step = animation->getFrames().at(0);
    // Read while the first animation already holds the step, so the increase checked below is the
    // clone's reference alone.
    const unsigned int before = step->getReferenceCount();

    Animation* copy = animation->clone();
    ASSERT_NE(copy, animation);
    EXPECT_EQ(copy->getFrames().at(0), step);
    EXPECT_EQ(copy->getFrames().at(1), animation->getFrames().at(1));
    EXPECT_EQ(step->getReferenceCount(), before + 1);
    EXPECT_EQ(copy->getTotalDelayUnits(), 2.0f);
    EXPECT_EQ(copy->getDelayPerUnit(), 0.25f);
    EXPECT_EQ(copy->getLoops(), 4u);
    EXPECT_TRUE(copy->getRestoreOriginalFrame());
}

} // namespace
