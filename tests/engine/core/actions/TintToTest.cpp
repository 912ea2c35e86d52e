/*
 * Checks that TintTo blends each colour channel from its current value to an absolute target, and
 * that the result stays a valid channel value when an easing leaves the range from 0 to 1.
 */
#include "engine/core/actions/TintTo.h"

#include "support/ActionTestSupport.h"

#include "engine/core/actions/ActionEase.h"

#include <gtest/gtest.h>

using engine::Color3B;
using engine::Node;
using engine::TintTo;
using testing_support::drive;

namespace {

using TintToTest = testing_support::ActionFixture;

TEST_F(TintToTest, TintsEachChannelFromTheColourItFinds)
{
    Node* node = makeNode();
    node->setColor(Color3B(200, 0, 100));
    TintTo* tint = TintTo::create(1.0f, 0, 255, 100);
    // A quarter of the way red is 200 - 50 = 150, and green is 63.75, which is cut to 63. Blue is
    // already at its target.
    drive(tint, node, {0.0f, 0.25f});
    EXPECT_EQ(node->getColor(), Color3B(150, 63, 100));
    tint->step(0.75f);
    EXPECT_EQ(node->getColor(), Color3B(0, 255, 100));
    EXPECT_EQ(tint->reverse(), nullptr);
    node->setColor(Color3B::WHITE);
    drive(tint->clone(), node, {0.0f, 1.0f});
    EXPECT_EQ(node->getColor(), Color3B(0, 255, 100));
}

TEST_F(TintToTest, AnOvershootingEasingKeepsTheChannelsInRange)
{
    Node* node = makeNode();
    node->setColor(Color3B(0, 255, 128));
    engine::ActionInterval* tint = engine::EaseBackIn::create(TintTo::create(1.0f, 255, 0, 128));
    // EaseBackIn dips below 0 early on: the channels would run past their start.
    drive(tint, node, {0.0f, 0.3f});
    // Red would fall below 0 and green rise above 255, so both stay at their limits.
    EXPECT_EQ(node->getColor(), Color3B(0, 255, 128));
}

} // namespace
