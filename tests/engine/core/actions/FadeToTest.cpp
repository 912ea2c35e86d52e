/*
 * Fades a node's opacity and checks the values between and at the ends. A fade reads the opacity
 * at its start and moves from there to its goal, cut to a whole number within a byte. The reverse
 * of FadeIn or FadeOut stays linked to its original, so that it can return to the opacity the
 * original started from; a plain FadeTo has no reverse.
 */
#include "engine/core/actions/FadeTo.h"

#include "support/ActionTestSupport.h"

#include "engine/core/actions/Sequence.h"

#include <gtest/gtest.h>

using engine::FadeIn;
using engine::FadeOut;
using engine::FadeTo;
using engine::Node;
using testing_support::drive;

namespace {

using FadeToTest = testing_support::ActionFixture;

TEST_F(FadeToTest, FadesFromTheOpacityItFinds)
{
    Node* node = makeNode();
    node->setOpacity(200);
    FadeTo* fade = FadeTo::create(1.0f, 100);
    drive(fade, node, {0.0f, 0.25f});
    // A quarter of the way from 200 to 100 is 200 - 25 = 175.
    EXPECT_EQ(node->getOpacity(), 175);
    fade->step(0.75f);
    EXPECT_EQ(node->getOpacity(), 100);
    EXPECT_EQ(fade->reverse(), nullptr);

    drive(FadeOut::create(1.0f), node, {0.0f, 1.0f});
    EXPECT_EQ(node->getOpacity(), 0);
    drive(FadeIn::create(1.0f), node, {0.0f, 0.3f});
    EXPECT_EQ(node->getOpacity(), 76) << "the integer part of 76.5";
}

TEST_F(FadeToTest, OvershootingProgressIsClampedToAByte)
{
    Node* node = makeNode();
    struct Case {
        std::uint8_t from;
        std::uint8_t to;
        float progress;
        std::uint8_t expected;
    };
    const Case cases[] = {
        {0, 255, 1.1f, 255},
        {0, 255, -0.1f, 0},
        {255, 0, -0.1f, 255},
        {255, 0, 1.1f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.from) << " to " << int(c.to) << " at " << c.progress);
        node->setOpacity(c.from);
        FadeTo* fade = FadeTo::create(1.0f, c.to);
        fade->startWithTarget(node);
        // Progress goes in through update because step clamps it to between 0 and 1. From 0 to
        // 255, a progress of 1.1 gives 280.5, which does not fit a byte and must end as 255.
        fade->update(c.progress);
        EXPECT_EQ(node->getOpacity(), c.expected);
    }
}

TEST_F(FadeToTest, AReversedFadeReturnsToWhereTheFadeStarted)
{
    Node* node = makeNode();
    node->setOpacity(60);
    FadeIn* in = FadeIn::create(1.0f);
    // The reverse is made before the fade has started, so the opacity of 60 is not known yet. It
    // has to be fetched through the link when the reverse itself starts.
    FadeTo* back = in->reverse();
    ASSERT_NE(back, nullptr);
    back->retain();
    drive(in, node, {0.0f, 1.0f});
    EXPECT_EQ(node->getOpacity(), 255);
    // The original goes away; the link keeps what the reverse needs.
    drainPool();
    drive(back, node, {0.0f, 1.0f});
    EXPECT_EQ(node->getOpacity(), 60);
    back->release();

    node->setOpacity(90);
    FadeOut* out = FadeOut::create(1.0f);
    node->runAction(engine::Sequence::create(out, out->reverse(), nullptr));
    // The two fades take 2 seconds. The first update counts as zero and the other five give 2.5
    // seconds, enough to finish both.
    for (int i = 0; i < 6; ++i)
        manager->update(0.5f);
    EXPECT_EQ(node->getOpacity(), 90);
}

TEST_F(FadeToTest, ClonesAreNotLinked)
{
    Node* node = makeNode();
    node->setOpacity(60);
    FadeIn* in = FadeIn::create(1.0f);
    drive(in, node, {0.0f, 1.0f});
    FadeTo* back = in->reverse();
    // The linked reverse would return to 60. Its clone has no link and falls back to the fixed
    // goal of a FadeOut.
    drive(back->clone(), node, {0.0f, 1.0f});
    EXPECT_EQ(node->getOpacity(), 0) << "an unlinked FadeOut heads for 0";
}

} // namespace
