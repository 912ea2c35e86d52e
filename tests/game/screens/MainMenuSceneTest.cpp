/*
 * Plays through the main menu on a running scene with a controlled clock, using taps, key releases
 * and mouse events. A mode change swaps the content layer and the mode number at once, while the
 * slide, the button flips and the heroine's glide take further frames, so the tests check first
 * the immediate state and then the settled one. Many steps stop just before and just after a
 * moment, such as 1.95 s and 2.05 s around the two seconds of animating time. Tests about a change
 * first let the entry run out, where its own animating time would blur the result.
 */
#include "game/screens/MainMenuScene.h"

#include "MenuScreenFixture.h"

#include "engine/core/events/EventDispatcher.h"
#include "engine/core/events/EventKeyboard.h"
#include "engine/core/events/EventMouse.h"
#include "game/screens/MenuConfigLayer.h"
#include "game/screens/MenuEquipLayer.h"
#include "game/screens/MenuQuestLayer.h"
#include "game/screens/MenuTopLayer.h"
#include "game/ui/ExMenu.h"
#include "game/ui/ExMenuItem.h"
#include "game/ui/ExSprite.h"
#include "game/ui/Hexie.h"
#include "support/Counted.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using engine::Point;

/// The main menu on the fixture's running scene, the clock starting with it.
class MainMenuSceneTest : public screens_testing::MenuScreenFixture {
protected:
    // A refused mode is recorded as a failure here and returned as null, so callers must check
    // before use. Tests that expect a refusal call MainMenuScene::create directly instead.
    MainMenuScene* showMenu(int mode)
    {
        MainMenuScene* made = MainMenuScene::create(mode);
        EXPECT_NE(made, nullptr);
        if (made)
            scene->addChild(made);
        return made;
    }

    /// Press and release where the button of `mode` rests.
    void tapButton(const MainMenuScene* menu, int mode) { tap(menu->getModeButton(mode)->getBasePosition()); }

    // The false makes this the release of the key, which is what the menu acts on; no press is
    // sent before it.
    void releaseKey(engine::EventKeyboard::KeyCode key)
    {
        engine::EventKeyboard event(key, false);
        director->getEventDispatcher()->dispatchEvent(&event);
    }

    static const Point CENTRE_PLACE;
    static const Point CORNER_PLACE;
};
// The heroine's place in the title mode, 32 points below the middle of the screen.
const Point MainMenuSceneTest::CENTRE_PLACE(WIDTH * 0.5f, HEIGHT * 0.5f - 32);
// Her place in the other three modes, 80 points in from the top right corner.
const Point MainMenuSceneTest::CORNER_PLACE(WIDTH - 80, HEIGHT - 80);

/// The children of `node` of type T.
template <class T>
std::vector<T*> childrenOf(engine::Node* node)
{
    // Subclasses of T are found as well, but grandchildren are not, so the caller has to pass the
    // direct parent: the menu for its layers, the content layer for the title images.
    std::vector<T*> found;
    for (engine::Node* child : node->getChildren())
        if (auto* typed = dynamic_cast<T*>(child))
            found.push_back(typed);
    return found;
}

TEST_F(MainMenuSceneTest, EachModeStartsWithItsLayerItsButtonDisabledAndTheHeroineInPlace)
{
    struct Case {
        int mode;
        // A test by dynamic_cast, since the expected layer differs from case to case by its type.
        std::function<bool(engine::Layer*)> isItsLayer;
        Point heroine;
    };
    const Case cases[] = {
        {MainMenuScene::TITLE, [](engine::Layer* l) { return dynamic_cast<MenuTopLayer*>(l) != nullptr; },
         CENTRE_PLACE},
        {MainMenuScene::QUEST, [](engine::Layer* l) { return dynamic_cast<MenuQuestLayer*>(l) != nullptr; },
         CORNER_PLACE},
        {MainMenuScene::EQUIPMENT, [](engine::Layer* l) { return dynamic_cast<MenuEquipLayer*>(l) != nullptr; },
         CORNER_PLACE},
        {MainMenuScene::SETTINGS, [](engine::Layer* l) { return dynamic_cast<MenuConfigLayer*>(l) != nullptr; },
         CORNER_PLACE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        MainMenuScene* menu = showMenu(c.mode);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->getMode(), c.mode);
        EXPECT_TRUE(menu->isAnimating());
        // No frame has run yet, so the menu is still wholly black.
        EXPECT_EQ(menu->getDisplayedColor(), engine::Color3B::BLACK);
        ASSERT_NE(menu->getContentLayer(), nullptr);
        EXPECT_TRUE(c.isItsLayer(menu->getContentLayer()));
        EXPECT_EQ(menu->getContentLayer()->getLocalZOrder(), 5);
        // With QUEST as the start, for example, the quest button is disabled and the others can be
        // pressed.
        for (int mode = 0; mode < MainMenuScene::MODE_COUNT; ++mode)
            EXPECT_EQ(menu->getModeButton(mode)->isEnabled(), mode != c.mode) << "button " << mode;
        EXPECT_EQ(menu->getHeroine()->getPosition(), c.heroine);
        EXPECT_EQ(menu->getHeroine()->getScale(), 2.0f);
        EXPECT_EQ(menu->getHeroine()->getLocalZOrder(), 1);
        // Taken out before the next case, so that two menus never stand in the scene together.
        scene->removeChild(menu, true);
    }
    // The two numbers just outside the valid modes, 0 to 3, give null rather than a menu.
    EXPECT_EQ(MainMenuScene::create(4), nullptr);
    EXPECT_EQ(MainMenuScene::create(-1), nullptr);
}

TEST_F(MainMenuSceneTest, TheQuitButtonWaitsASecondAndAHalfThenSpinsIntoItsCorner)
{
    MainMenuScene* menu = showMenu(MainMenuScene::TITLE);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(dynamic_cast<MenuTopLayer*>(menu->getContentLayer()), nullptr);
    const std::vector<ExMenu*> menus = childrenOf<ExMenu>(menu->getContentLayer());
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0]->getLocalZOrder(), 10);
    ASSERT_EQ(menus[0]->getChildrenCount(), 1u);
    auto* quit = dynamic_cast<ExMenuItem*>(menus[0]->getChildren().at(0));
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->getBasePosition(), Point(32, 32));
    EXPECT_FLOAT_EQ(quit->getSelectedScale(), 1.2f);
    // Parked beyond the bottom left corner until its wait is over, while its base position already
    // names the place where it will rest.
    EXPECT_EQ(quit->getPosition(), Point(-100, -100));
    advance(1.45);
    EXPECT_EQ(quit->getPosition(), Point(-100, -100)) << "still waiting at 1.45 s";
    EXPECT_EQ(quit->getRotation(), 0.0f);
    // Now at 2.05 s: the wait of 1.5 s is over and the spin has had 0.55 s to finish.
    advance(0.6);
    EXPECT_NEAR(quit->getPositionX(), 32, 0.01);
    EXPECT_NEAR(quit->getPositionY(), 32, 0.01);
    EXPECT_FLOAT_EQ(quit->getRotation(), -360.0f) << "one turn the other way from the title button's";
}

TEST_F(MainMenuSceneTest, TheButtonsFlyInAndTheAnimatingTimeEndsAfterTwoSeconds)
{
    MainMenuScene* menu = showMenu(MainMenuScene::TITLE);
    ASSERT_NE(menu, nullptr);
    const struct {
        int mode;
        Point base;
    } buttons[] = {
        {MainMenuScene::QUEST, {WIDTH - 32, 126}},
        {MainMenuScene::EQUIPMENT, {WIDTH - 100, 100}},
        {MainMenuScene::SETTINGS, {WIDTH - 126, 32}},
        {MainMenuScene::TITLE, {WIDTH - 36, 36}},
    };
    // Both start below the screen's bottom edge; the title button starts beyond the right edge
    // too.
    EXPECT_EQ(menu->getModeButton(MainMenuScene::QUEST)->getPosition(), Point(WIDTH - 40, -54));
    EXPECT_EQ(menu->getModeButton(MainMenuScene::TITLE)->getPosition(), Point(WIDTH + 100, -100));
    advance(1.95);
    EXPECT_TRUE(menu->isAnimating());
    advance(0.1);
    EXPECT_FALSE(menu->isAnimating());
    for (const auto& button : buttons) {
        ExMenuItem* item = menu->getModeButton(button.mode);
        EXPECT_EQ(item->getBasePosition(), button.base) << button.mode;
        EXPECT_NEAR(item->getPosition().x, button.base.x, 0.01) << button.mode;
        EXPECT_NEAR(item->getPosition().y, button.base.y, 0.01) << button.mode;
        EXPECT_FALSE(item->isBaseEnabled()) << "the skip leaves the buttons alone";
    }
    EXPECT_EQ(menu->getModeButton(MainMenuScene::QUEST)->getParent()->getLocalZOrder(), 10);
}

TEST_F(MainMenuSceneTest, TheQuestButtonSlidesTheTitleOutAndTheQuestListIn)
{
    MainMenuScene* menu = showMenu(MainMenuScene::TITLE);
    ASSERT_NE(menu, nullptr);
    // Past the two seconds of the entry, so that the animating state seen after the tap comes from
    // the change of mode.
    advance(2.1);
    engine::Layer* title = menu->getContentLayer();
    ExMenuItem* quest = menu->getModeButton(MainMenuScene::QUEST);
    ExMenuItem* top = menu->getModeButton(MainMenuScene::TITLE);
    tapButton(menu, MainMenuScene::QUEST);
    EXPECT_EQ(menu->getMode(), MainMenuScene::QUEST);
    EXPECT_TRUE(menu->isAnimating());
    // The new layer is the content at once, although the old one remains a child of the menu until
    // its slide is over.
    engine::Layer* list = menu->getContentLayer();
    EXPECT_NE(dynamic_cast<MenuQuestLayer*>(list), nullptr);
    EXPECT_FALSE(dynamic_cast<ExProtocol*>(title)->isBaseEnabled()) << "the leaving layer is left to its slide";
    tapButton(menu, MainMenuScene::QUEST); // a double click, while the button still flips
    EXPECT_EQ(menu->getContentLayer(), list) << "the button of the current mode does nothing";

    // Without this reference the menu's removal of the layer could destroy it, and the getParent
    // check below would read freed memory. The release after that check gives the reference back.
    title->retain(); // watched through its slide and removal
    advance(0.3);
    EXPECT_FALSE(quest->isEnabled()) << "flipped to its disabled image";
    EXPECT_TRUE(top->isEnabled()) << "the title button is pressable again";
    EXPECT_GT(menu->getHeroine()->getPositionX(), CENTRE_PLACE.x) << "gliding";
    // 0.45 s after the tap, in the middle of the slide: over a third of the screen's width gone,
    // but not yet removed.
    advance(0.15);
    EXPECT_LT(title->getPositionX(), -WIDTH / 3) << "sliding out to the left";
    advance(0.15);
    EXPECT_EQ(menu->getHeroine()->getPosition(), CORNER_PLACE);
    EXPECT_EQ(title->getParent(), nullptr) << "removed after its slide";
    title->release();
    // The flip squeezes a button horizontally, so a full width shows that it has ended.
    EXPECT_FLOAT_EQ(quest->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(top->getScaleX(), 1.0f);
    EXPECT_EQ(childrenOf<MenuQuestLayer>(menu).size(), 1u);
    EXPECT_TRUE(childrenOf<MenuTopLayer>(menu).empty());
    advance(1.5);
    EXPECT_FALSE(menu->isAnimating()) << "two seconds after the change";
}

// The first change's flip is still under way when the second change comes. Were it to finish as
// planned, it would leave the quest button disabled in the equipment mode.
TEST_F(MainMenuSceneTest, ChangesInQuickSuccessionLeaveOnlyTheLastModesButtonDisabled)
{
    MainMenuScene* menu = showMenu(MainMenuScene::TITLE);
    ASSERT_NE(menu, nullptr);
    advance(2.1);
    tapButton(menu, MainMenuScene::QUEST);
    advance(0.1); // the quest button is still flipping to its disabled image
    tapButton(menu, MainMenuScene::EQUIPMENT);
    // Long enough for both changes to settle, including the removal of the quest list, which was
    // the content for just 0.1 s.
    advance(0.6);
    EXPECT_EQ(menu->getMode(), MainMenuScene::EQUIPMENT);
    for (int mode = 0; mode < MainMenuScene::MODE_COUNT; ++mode)
        EXPECT_EQ(menu->getModeButton(mode)->isEnabled(), mode != MainMenuScene::EQUIPMENT) << "button " << mode;
    EXPECT_EQ(childrenOf<MenuEquipLayer>(menu).size(), 1u);
    EXPECT_TRUE(childrenOf<MenuQuestLayer>(menu).empty());
}

TEST_F(MainMenuSceneTest, TheAnimatingTimeCountsFromTheLastChange)
{
    MainMenuScene* menu = showMenu(MainMenuScene::TITLE);
    ASSERT_NE(menu, nullptr);
    advance(1.5);
    menu->setMode(MainMenuScene::SETTINGS); // Backspace then changes to the title
    releaseKey(engine::EventKeyboard::KeyCode::KEY_BACKSPACE);
    // 2.5 s after the start but 1.0 s after the change. The next step reaches 2.1 s after the
    // change, when the time has run out.
    advance(1.0);
    EXPECT_TRUE(menu->isAnimating()) << "the scene's own two seconds are over, the change's are not";
    advance(1.1);
    EXPECT_FALSE(menu->isAnimating());
}

TEST_F(MainMenuSceneTest, BackspaceReturnsToTheTitleAndQuitsFromIt)
{
    MainMenuScene* menu = showMenu(MainMenuScene::SETTINGS);
    ASSERT_NE(menu, nullptr);
    advance(2.1);
    releaseKey(engine::EventKeyboard::KeyCode::KEY_ESCAPE);
    EXPECT_EQ(menu->getMode(), MainMenuScene::SETTINGS) << "other keys are ignored";

    // The mode buttons share one menu, so the parent of any of them will do.
    auto* modeMenu = static_cast<ExMenu*>(menu->getModeButton(0)->getParent());
    modeMenu->setEnabled(false); // as an open dialog leaves the menus under it
    releaseKey(engine::EventKeyboard::KeyCode::KEY_BACKSPACE);
    EXPECT_EQ(menu->getMode(), MainMenuScene::SETTINGS) << "ignored while a dialog is open";
    modeMenu->setEnabled(true);

    releaseKey(engine::EventKeyboard::KeyCode::KEY_BACKSPACE);
    EXPECT_EQ(menu->getMode(), MainMenuScene::TITLE);
    EXPECT_NE(dynamic_cast<MenuTopLayer*>(menu->getContentLayer()), nullptr);
    advance(0.6);
    EXPECT_EQ(menu->getHeroine()->getPosition(), CENTRE_PLACE);
    EXPECT_FALSE(menu->getModeButton(MainMenuScene::TITLE)->isEnabled());
    EXPECT_TRUE(menu->getModeButton(MainMenuScene::SETTINGS)->isEnabled());

    // The scene keeps the watcher as its user object, and releasing it here leaves the scene as
    // its sole owner. The log entry therefore appears when the scene lets go of it.
    auto* watcher = new testing_support::Counted(&log, "scene:destroyed");
    scene->setUserObject(watcher);
    watcher->release();
    releaseKey(engine::EventKeyboard::KeyCode::KEY_BACKSPACE);
    // The key asks for the end and this frame carries it out. The scene is gone afterwards, so
    // neither it nor the menu may be used from here on.
    director->runFrame();
    EXPECT_THAT(log, testing::Contains("scene:destroyed")) << "the Director ended: the game quits";
}

TEST_F(MainMenuSceneTest, AnUnclaimedTouchSkipsTheEntryOfTheContentOnly)
{
    MainMenuScene* menu = showMenu(MainMenuScene::TITLE);
    ASSERT_NE(menu, nullptr);
    advance(0.5);
    std::vector<ExSprite*> titles = childrenOf<ExSprite>(menu->getContentLayer());
    ASSERT_EQ(titles.size(), 2u);
    // The second title is told by its z order of 2, which does not depend on the order in which
    // the children are listed.
    ExSprite* second = titles[0]->getLocalZOrder() == 2 ? titles[0] : titles[1];
    EXPECT_FALSE(second->isVisible()) << "the second title waits for 2 s";
    // Taken at 0.5 s, while the button still waits at its starting place, to compare with after
    // the skip.
    const Point questAt = menu->getModeButton(MainMenuScene::QUEST)->getPosition();

    // A spot that no button covers, so the touch is left to the menu's skip.
    tap({150, 150});
    EXPECT_FALSE(menu->isAnimating());
    advance(0.15);
    for (ExSprite* image : titles) {
        EXPECT_TRUE(image->isVisible());
        EXPECT_EQ(image->getPosition(), image->getBasePosition());
        EXPECT_FLOAT_EQ(image->getScale(), 1.0f);
        EXPECT_EQ(image->getDisplayedOpacity(), 255);
    }
    EXPECT_EQ(menu->getModeButton(MainMenuScene::QUEST)->getPosition(), questAt) << "the buttons keep their delay";
    EXPECT_EQ(menu->getHeroine()->getPosition(), CENTRE_PLACE);
    // 2.15 s since the start, by which time the buttons have flown in on their own schedule.
    advance(1.5);
    EXPECT_NE(menu->getModeButton(MainMenuScene::QUEST)->getPosition(), questAt) << "and then fly in";
}

TEST_F(MainMenuSceneTest, TheDrawnCursorFollowsTheMouse)
{
    MainMenuScene* menu = showMenu(MainMenuScene::TITLE);
    ASSERT_NE(menu, nullptr);
    // Picked out by its z order of 100.
    ExSprite* cursor = nullptr;
    for (ExSprite* sprite : childrenOf<ExSprite>(menu))
        if (sprite->getLocalZOrder() == 100)
            cursor = sprite;
    ASSERT_NE(cursor, nullptr);
    // The image hangs from its top left corner, so that corner is the spot that points.
    EXPECT_EQ(cursor->getAnchorPoint(), Point(0.0f, 1.0f));
    EXPECT_FALSE(cursor->isBaseEnabled());
    engine::EventMouse move(engine::EventMouse::MouseEventType::MOUSE_MOVE);
    move.setCursorPosition(200, 120);
    director->getEventDispatcher()->dispatchEvent(&move);
    // The event carries window pixels and the cursor stands in design points. At a scale of 2, for
    // example, (200, 120) becomes (100, 60). The horizontal scale serves both axes, which presumes
    // that they are scaled alike.
    EXPECT_EQ(cursor->getPosition(), Point(200 / view->getScaleX(), 120 / view->getScaleX()));
}

} // namespace
