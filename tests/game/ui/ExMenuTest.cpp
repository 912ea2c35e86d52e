/*
 * Feeds pointer hovers, clicks and touches to a menu of two adjacent buttons and checks which item
 * is selected, which sounds play and in what order callbacks run. Input goes through the window
 * fixture to the menu, which selects or activates an item and plays a sound; `sounds` logs the
 * names and `calls` logs the callbacks. Both logs grow until cleared, so the expected lists hold
 * everything since the last clear. Frames are stepped only where a zoom has to progress.
 */
#include "game/ui/ExMenu.h"

#include "UiWindowFixture.h"
#include "game/ui/ExMenuItem.h"

#include "engine/nodes/Sprite.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Point;
using testing::ElementsAre;
using testing::IsEmpty;

// Builds a button from the `_up` and `_down` frames of `name`, with no disabled image.
ExMenuItem* makeButton(const char* name, std::function<void()> onActivate = {})
{
    return ExMenuItem::create(engine::Sprite::createWithSpriteFrameName(std::string(name) + "_up.png"),
                              engine::Sprite::createWithSpriteFrameName(std::string(name) + "_down.png"), nullptr,
                              [onActivate](engine::Ref*) {
                                  // Calling an empty `std::function` throws, and the default
                                  // argument is empty, so buttons made without a callback need
                                  // this check.
                                  if (onActivate)
                                      onActivate();
                              });
}

/// Two neighbouring buttons, `left` and `right` (edge to edge), in a menu at
/// the window's origin under a plain parent, with the three sounds set.
class ExMenuTest : public testing_support::UiWindowFixture {
protected:
    void SetUp() override
    {
        // A fatal failure in the base set-up returns from that function alone, so it has to be
        // checked before going on with a half-built window.
        UiWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        left = makeButton("btn_ok", [this] { record("left"); });
        right = makeButton("btn_cancel", [this] { record("right"); });
        ASSERT_TRUE(left && right);
        left->setSelectedScale(1.2f);
        left->setPosition(Point(200, 160));
        // The centres are half of each width apart, so the edges meet: widths of 80 and 60 would
        // put the right button at 200 + 70 = 270. A gap would let the pointer cross empty space
        // between them.
        right->setPosition(Point(200 + (left->getContentSize().width + right->getContentSize().width) / 2, 160));
        menu = ExMenu::createWithArray({left, right});
        ASSERT_NE(menu, nullptr);
        menu->setSelectSe("se_select.dat");
        menu->setUnselectSe("se_unselect.dat");
        menu->setActivateSe("se_activate.dat");
        menu->setPosition(Point(0, 0));
        parent = engine::Node::create();
        parent->addChild(menu);
        scene->addChild(parent);
        // One frame runs with the menu in the scene, then the sound log is emptied so that each
        // test starts from silence.
        frames(1);
        sounds->clear();
    }

    /// A callback: its name and the number of sounds played before it.
    void record(const std::string& name) { calls.push_back(name + " after " + std::to_string(sounds->names().size())); }

    ExMenu* menu = nullptr;
    engine::Node* parent = nullptr;
    ExMenuItem* left = nullptr;
    ExMenuItem* right = nullptr;
    // Entries such as "left after 0" tie a callback to the sound log, which shows whether it ran
    // before or after a sound.
    std::vector<std::string> calls;
};

TEST_F(ExMenuTest, HoverSelectsWithAZoomAndLeavingUnselects)
{
    hover(centreOf(left));
    EXPECT_EQ(menu->getSelectedItem(), left);
    EXPECT_THAT(sounds->names(), ElementsAre("se_select.dat"));
    // Three frames stop inside the zoom and the four that follow take it past its end, so both the
    // movement and the final scale are seen.
    frames(3);
    EXPECT_GT(left->getScale(), 1.0f);
    EXPECT_LT(left->getScale(), 1.2f);
    frames(4);
    EXPECT_FLOAT_EQ(left->getScale(), 1.2f);

    hover(10, 10);
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    EXPECT_THAT(sounds->names(), ElementsAre("se_select.dat", "se_unselect.dat"));
    frames(7);
    EXPECT_FLOAT_EQ(left->getScale(), 1.0f);
    EXPECT_FALSE(left->isSelected());
}

TEST_F(ExMenuTest, MovingBetweenNeighboursUnselectsThenSelects)
{
    hover(centreOf(left));
    hover(centreOf(right));
    EXPECT_EQ(menu->getSelectedItem(), right);
    EXPECT_FALSE(left->isSelected());
    EXPECT_TRUE(right->isSelected());
    EXPECT_THAT(sounds->names(), ElementsAre("se_select.dat", "se_unselect.dat", "se_select.dat"));
    // One unit to the side is still inside the right button, so the selection does not change.
    hover(centreOf(right).first + 1, centreOf(right).second);
    EXPECT_THAT(sounds->names(), ElementsAre("se_select.dat", "se_unselect.dat", "se_select.dat"))
        << "moving within the selected item is silent";
}

TEST_F(ExMenuTest, AClickOnTheHoveredItemIsSilentAtPressAndActivatesOnRelease)
{
    hover(centreOf(left));
    sounds->clear();
    // The hover has already selected the item and played its sound, so the press only starts
    // tracking.
    buttonDown(centreOf(left));
    EXPECT_EQ(menu->getState(), engine::Menu::State::TRACKING);
    EXPECT_THAT(sounds->names(), IsEmpty());
    buttonUp();
    EXPECT_THAT(calls, ElementsAre("left after 0")) << "the callback runs before the activate sound";
    EXPECT_THAT(sounds->names(), ElementsAre("se_activate.dat"));
    EXPECT_EQ(menu->getState(), engine::Menu::State::WAITING);
    // Release clears the selection although the pointer is still over the button, and the item
    // zooms back to rest.
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    frames(7);
    EXPECT_FLOAT_EQ(left->getScale(), 1.0f);
}

TEST_F(ExMenuTest, AHiddenOrDisabledMenuIgnoresHoverAndClicks)
{
    struct Case {
        const char* name;
        std::function<void()> turnOff;
    };
    const Case cases[] = {
        {"disabled", [this] { menu->setEnabled(false); }},
        {"invisible", [this] { menu->setVisible(false); }},
        {"under an invisible parent", [this] { parent->setVisible(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.turnOff();
        // The click tries the left button and the hover the right one, so both kinds of input are
        // covered in each case.
        click(centreOf(left));
        hover(centreOf(right));
        EXPECT_EQ(menu->getSelectedItem(), nullptr);
        EXPECT_THAT(calls, IsEmpty());
        EXPECT_THAT(sounds->names(), IsEmpty());
        // Turns all three switches back on whichever case ran, then moves the pointer off the
        // buttons so that the next case starts with nothing selected. The sound log is not
        // cleared, so a sound from this step would fail the next case.
        menu->setEnabled(true);
        menu->setVisible(true);
        parent->setVisible(true);
        hover(10, 10);
    }
}

TEST_F(ExMenuTest, TouchesWithoutHoverPlayTheirOwnSounds)
{
    // A touch screen selects nothing before the finger lands.
    const auto [lx, ly] = centreOf(left);
    const auto [rx, ry] = centreOf(right);
    // The first argument identifies the finger; the moves and the end must use the same number to
    // belong to this touch.
    touchBegin(5, lx, ly);
    EXPECT_EQ(menu->getSelectedItem(), left);
    EXPECT_THAT(sounds->names(), ElementsAre("se_unselect.dat")) << "a touch begun on an item plays the unselect sound";
    // Sliding to the neighbour adds two sounds, unselect for the left item and select for the
    // right one, unlike the landing, which adds just one.
    touchMove(5, rx, ry);
    EXPECT_THAT(sounds->names(), ElementsAre("se_unselect.dat", "se_unselect.dat", "se_select.dat"));
    touchMove(5, 5, 5);
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    touchEnd(5, 5, 5);
    EXPECT_THAT(calls, IsEmpty());
    EXPECT_THAT(sounds->names(), ElementsAre("se_unselect.dat", "se_unselect.dat", "se_select.dat", "se_unselect.dat"))
        << "released over nothing: no activate sound";
}

TEST_F(ExMenuTest, ATouchOnAnotherItemUnselectsTheHoveredOne)
{
    hover(centreOf(left));
    sounds->clear();
    const auto [rx, ry] = centreOf(right);
    touchBegin(5, rx, ry);
    EXPECT_EQ(menu->getSelectedItem(), right);
    EXPECT_FALSE(left->isSelected()) << "the hovered item must not stay zoomed";
    EXPECT_THAT(sounds->names(), ElementsAre("se_unselect.dat"));
    touchEnd(5, rx, ry);
    // The one sound before the callback is the unselect from the touch landing; the activate sound
    // follows the callback, as with a click.
    EXPECT_THAT(calls, ElementsAre("right after 1"));
}

TEST_F(ExMenuTest, BaseEnabledReachesTheItemsThatCarryIt)
{
    // A plain engine item has no base-enabled flag, so the menu has to pass over it when handing
    // the flag to its children.
    engine::MenuItem* plain = engine::MenuItem::create(nullptr);
    menu->addChild(plain);
    menu->setBaseEnabled(false);
    EXPECT_FALSE(menu->isBaseEnabled());
    EXPECT_FALSE(left->isBaseEnabled());
    EXPECT_FALSE(right->isBaseEnabled());
    menu->setBaseEnabled(true);
    EXPECT_TRUE(left->isBaseEnabled());
}

TEST_F(ExMenuTest, CreateTakesItemsUpToTheFirstNull)
{
    // The null ends the list, so the fourth button is not added and two children remain.
    ExMenu* made = ExMenu::create({makeButton("btn_ok"), makeButton("btn_top"), nullptr, makeButton("btn_end")});
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getChildrenCount(), 2u);
    EXPECT_EQ(made->getSelectSe(), nullptr);
    EXPECT_EQ(made->getUnselectSe(), nullptr);
    EXPECT_EQ(made->getActivateSe(), nullptr);
    EXPECT_TRUE(made->isBaseEnabled());
    ExMenu* empty = ExMenu::createWithArray({});
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getChildrenCount(), 0u);
}

} // namespace
