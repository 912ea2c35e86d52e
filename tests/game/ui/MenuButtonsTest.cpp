/*
 * Checks the two helpers that build menus: one makes a button from a name, a position and a
 * callback, the other gathers finished buttons into a menu with its sounds. A button's frames are
 * found through its name, so a name without frames yields null, which a caller has to check before
 * passing the button on.
 */
#include "game/ui/MenuButtons.h"

#include "engine/nodes/Sprite.h"
#include "game/ui/ExMenu.h"
#include "game/ui/ExMenuItem.h"
#include "support/GameSpriteSheet.h"
#include "support/LogCapture.h"
#include "ShownFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Point;

class MenuButtonsTest : public testing_support::GameSpriteSheet {
protected:
    static std::string shown(const engine::Sprite* image)
    {
        // A missing image gives an empty name, so the comparison fails with a readable message
        // instead of a crash.
        return image ? testing_support::shownFrame(image, {"btn_ok_up.png", "btn_ok_down.png"}) : "";
    }

    std::vector<engine::Ref*> activations;
};

TEST_F(MenuButtonsTest, ButtonTakesItsUpAndDownFramesAndRestsOnItsBasePosition)
{
    ExMenuItem* ok =
        createMenuButton("ok", Point(40, 30), [this](engine::Ref* sender) { activations.push_back(sender); });
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(shown(ok->getNormalImage()), "btn_ok_up.png");
    EXPECT_EQ(shown(ok->getSelectedImage()), "btn_ok_down.png");
    // Two frames serve three images: the down frame stands for disabled as well as selected.
    EXPECT_EQ(shown(ok->getDisabledImage()), "btn_ok_down.png");
    EXPECT_FLOAT_EQ(ok->getSelectedScale(), 1.2f);
    EXPECT_EQ(ok->getPosition(), Point(40, 30));
    EXPECT_EQ(ok->getBasePosition(), Point(40, 30));
    ok->activate();
    // Comparing the whole list also proves that the callback ran once, with the button itself as
    // sender.
    EXPECT_EQ(activations, std::vector<engine::Ref*>{ok});
}

TEST_F(MenuButtonsTest, ButtonWithoutItsFramesIsNullAndNamed)
{
    testing_support::LogCapture log;
    EXPECT_EQ(createMenuButton("no_such_button", Point(0, 0), nullptr), nullptr);
    EXPECT_TRUE(log.contains("\"no_such_button\""));
}

TEST_F(MenuButtonsTest, SoundMenuHoldsTheButtonsAtTheOriginWithItsSounds)
{
    struct Case {
        ActivateSound activate;
        const char* activateSe;
    };
    for (const Case& c : {Case{ActivateSound::PLAYED, "se_activate.dat"}, Case{ActivateSound::NONE, nullptr}}) {
        SCOPED_TRACE(c.activateSe ? c.activateSe : "no activate sound");
        // Each pass makes new buttons, since a node can have only one parent and the last menu has
        // taken the earlier pair.
        ExMenuItem* ok = createMenuButton("ok", Point(40, 30), nullptr);
        ExMenuItem* cancel = createMenuButton("cancel", Point(80, 30), nullptr);
        ASSERT_NE(ok, nullptr);
        ASSERT_NE(cancel, nullptr);
        ExMenu* menu = createSoundMenu({ok, cancel}, c.activate);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->getPosition(), Point(0, 0));
        EXPECT_EQ(ok->getParent(), menu);
        EXPECT_EQ(cancel->getParent(), menu);
        EXPECT_STREQ(menu->getSelectSe(), "se_select.dat");
        EXPECT_STREQ(menu->getUnselectSe(), "se_unselect.dat");
        // EXPECT_STREQ takes null pointers and tells null from an empty string, so the silent case
        // must return null.
        EXPECT_STREQ(menu->getActivateSe(), c.activateSe);
    }
}

TEST_F(MenuButtonsTest, SoundMenuPlaysTheActivateSoundByDefault)
{
    ExMenu* menu = createSoundMenu({});
    ASSERT_NE(menu, nullptr);
    EXPECT_STREQ(menu->getActivateSe(), "se_activate.dat");
}

} // namespace
