/*
 * Checks that a widget remembers a base state of position, scale, rotation, opacity, colour and
 * visibility, and that `restoreBaseState` brings it back, at once or over a given time. The
 * fixture makes one sprite at (40, 30); `disturb` moves it off that state, a restore follows, and
 * `expectBaseState` compares the result. The return value tells whether a restore was applied.
 */
#include "game/ui/ExProtocol.h"

#include "engine/core/actions/MoveBy.h"
#include "game/ui/ExSprite.h"
#include "support/GameSpriteSheet.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using engine::Color3B;
using engine::Point;

class ExProtocolTest : public testing_support::GameSpriteSheet {
protected:
    void SetUp() override
    {
        GameSpriteSheet::SetUp();
        sprite = ExSprite::create("gummle0.png", Point(40, 30));
        // Stops the set-up before a null sprite is added; the tests use it without checking again.
        ASSERT_NE(sprite, nullptr);
        root->addChild(sprite);
    }

    /// Moves the sprite away from every part of its base state.
    void disturb()
    {
        sprite->setPosition(Point(200, 100));
        sprite->setRotation(90);
        sprite->setScale(3);
        sprite->setOpacity(10);
        sprite->setColor(Color3B(0, 0, 0));
        sprite->setVisible(false);
    }

    // The numbers are those given at creation, so this check does not fit a sprite whose base
    // values were changed.
    void expectBaseState()
    {
        EXPECT_FLOAT_EQ(sprite->getPosition().x, 40);
        EXPECT_FLOAT_EQ(sprite->getPosition().y, 30);
        EXPECT_FLOAT_EQ(sprite->getRotation(), 0);
        EXPECT_FLOAT_EQ(sprite->getScaleX(), 1);
        EXPECT_FLOAT_EQ(sprite->getScaleY(), 1);
        EXPECT_EQ(sprite->getOpacity(), 255);
        EXPECT_EQ(sprite->getColor(), Color3B(255, 255, 255));
        EXPECT_TRUE(sprite->isVisible());
    }

    ExSprite* sprite = nullptr;
};

TEST_F(ExProtocolTest, CreateSetsTheWholeBaseStateAtItsPosition)
{
    EXPECT_FLOAT_EQ(sprite->getBasePosition().x, 40);
    EXPECT_FLOAT_EQ(sprite->getBasePosition().y, 30);
    EXPECT_FLOAT_EQ(sprite->getBaseScale(), 1);
    EXPECT_FLOAT_EQ(sprite->getBaseRotation(), 0);
    EXPECT_EQ(sprite->getBaseOpacity(), 255);
    EXPECT_EQ(sprite->getBaseColor(), Color3B(255, 255, 255));
    EXPECT_TRUE(sprite->isBaseEnabled());
    expectBaseState();
}

TEST_F(ExProtocolTest, MissingFrameGivesNullAndALogLine)
{
    testing_support::LogCapture log;
    EXPECT_EQ(ExSprite::create("no_such_frame.png", Point()), nullptr);
    EXPECT_TRUE(log.contains("ExSprite::create"));
}

TEST_F(ExProtocolTest, RestoreAtOnceStopsActionsAndAppliesTheBaseState)
{
    disturb();
    // A move still running would pull the sprite towards (300, 300) during the half second below,
    // so the second check proves it was stopped.
    sprite->runAction(engine::MoveTo::create(1.0f, Point(300, 300)));
    EXPECT_TRUE(restoreBaseState(sprite, 0.0f));
    expectBaseState();
    advance(0.5f);
    expectBaseState();
}

TEST_F(ExProtocolTest, TimedRestoreReachesTheBaseStateWhenItsDurationIsOver)
{
    disturb();
    EXPECT_TRUE(restoreBaseState(sprite, 0.3f));
    EXPECT_TRUE(sprite->isVisible()) << "shown at once, not at the end";
    // Half of the 0.3 seconds; the next step brings the total to 0.35, past the end, so the final
    // state can be compared exactly.
    advance(0.15f);
    EXPECT_GT(sprite->getPosition().x, 40) << "still on its way half-way through";
    advance(0.2f);
    expectBaseState();
}

TEST_F(ExProtocolTest, DisabledOrNonNodeWidgetsAreLeftAlone)
{
    disturb();
    // Switching the flag off makes the restore return false and leave the sprite as `disturb` set
    // it.
    sprite->setBaseEnabled(false);
    EXPECT_FALSE(restoreBaseState(sprite, 0.0f));
    EXPECT_FLOAT_EQ(sprite->getPosition().x, 200);
    EXPECT_FALSE(sprite->isVisible());

    // The base state alone has no node to apply it to, so the restore has to detect this and
    // refuse, as it does for null.
    ExProtocol notANode;
    EXPECT_FALSE(restoreBaseState(&notANode, 0.0f));
    EXPECT_FALSE(restoreBaseState(nullptr, 0.0f));
}

TEST_F(ExProtocolTest, ChangedBaseValuesAreWhatARestoreAppliesNext)
{
    // Each value differs from the one set at creation, so a restore that used the old base state
    // would fail here.
    sprite->setBasePosition(Point(5, 6));
    sprite->setBaseScale(2);
    sprite->setBaseRotation(45);
    sprite->setBaseOpacity(128);
    sprite->setBaseColor(Color3B(10, 20, 30));
    ASSERT_TRUE(restoreBaseState(sprite, 0.0f));
    EXPECT_FLOAT_EQ(sprite->getPosition().x, 5);
    EXPECT_FLOAT_EQ(sprite->getPosition().y, 6);
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 2);
    EXPECT_FLOAT_EQ(sprite->getRotation(), 45);
    EXPECT_EQ(sprite->getOpacity(), 128);
    EXPECT_EQ(sprite->getColor(), Color3B(10, 20, 30));
}

} // namespace
