/*
 * Drives a dialog through its life with simulated clicks: it pops in, takes one choice, shrinks
 * away and removes itself. The fixture puts a touch-counting layer under the dialog and records
 * callbacks and sounds, so each test can tell who received a click. Most tests open the dialog
 * with show, which waits for the pop-in and forgets the sounds made so far. Later waits are
 * counted in frames, so they depend on the length of the dialog's animations.
 */
#include "game/ui/Dialog.h"

#include "UiWindowFixture.h"
#include "game/ui/ExMenu.h"
#include "game/ui/ExMenuItem.h"

#include "engine/base/CreateWith.h"
#include "engine/core/Layer.h"
#include "engine/core/Vector.h"
#include "engine/text/Label.h"
#include "engine/widgets/Scale9Sprite.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Point;
using testing::ElementsAre;
using testing::IsEmpty;

/// A full-window layer under the dialog that counts the touches it is offered (and claims them).
class LayerBelow : public engine::Layer {
public:
    static LayerBelow* create()
    {
        // The touch settings belong to the set-up step, so a layer whose init fails is never
        // switched on for touches.
        return engine::createWith("LayerBelow::create", new LayerBelow(), [](LayerBelow* layer) {
            if (!layer->init())
                return false;
            layer->setTouchMode(TouchMode::ONE_BY_ONE);
            layer->setTouchEnabled(true);
            return true;
        });
    }
    bool onTouchBegan(engine::Touch*, engine::Event*) override
    {
        ++touches;
        return true;
    }
    // Nothing resets this count, so a test that opens several dialogs checks the total up to that
    // point.
    int touches = 0;
};

/// A 250 × 120 dialog in the middle of the window over `below`, popped in.
class DialogTest : public testing_support::UiWindowFixture {
protected:
    static constexpr float W = 250;
    static constexpr float H = 120;

    void SetUp() override
    {
        UiWindowFixture::SetUp();
        // A fatal failure in the base set-up returns only from that function, so it has to be
        // asked for here before `scene` is used.
        if (HasFatalFailure())
            return;
        below = LayerBelow::create();
        scene->addChild(below);
    }

    void TearDown() override
    {
        // Lets go of the dialogs before the base fixture takes down what they were shown in.
        shown.clear();
        UiWindowFixture::TearDown();
    }

    Dialog* show(int kind)
    {
        Dialog* dialog = Dialog::create("OK?", kind, static_cast<unsigned>(W), static_cast<unsigned>(H), 1.0f);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return nullptr;
        dialog->setOkCallback([this] { calls.push_back("ok"); });
        dialog->setCancelCallback([this] { calls.push_back("cancel"); });
        dialog->setPosition(Point(WIDTH / 2, HEIGHT / 2));
        shown.pushBack(dialog); // read after it removed itself
        // The higher z-order puts the dialog above `below`, so it is offered touches first.
        scene->addChildWithZOrder(dialog, 1);
        frames(16); // pops in over 0.25 s
        // Drops what was heard up to here, so a test's sound list starts with its own first click.
        sounds->clear();
        return dialog;
    }

    /// The window pixel at fractions (fx, fy) of the dialog's size.
    static std::pair<int, int> at(const Dialog* dialog, float fx, float fy)
    {
        // Fractions (0.3, 0.25) mean the dialog's point (75, 30), which is then turned into a
        // window pixel.
        return pixelOf(dialog, Point(W * fx, H * fy));
    }

    LayerBelow* below = nullptr;
    engine::Vector<Dialog*> shown;
    std::vector<std::string> calls;
};

TEST_F(DialogTest, PopsInWithItsTextAndButtonsInTheWindow)
{
    // Created without show, because the test needs the window before its pop-in begins.
    Dialog* dialog = Dialog::create("OK?", Dialog::OK_CANCEL, 250, 120, 0.5f);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getContentSize(), engine::Size(W, H));
    EXPECT_EQ(dialog->getAnchorPoint(), Point(0.5f, 0.5f));
    engine::extension::Scale9Sprite* window = dialog->getWindow();
    EXPECT_EQ(window->getContentSize(), engine::Size(W, H));
    EXPECT_EQ(window->getPosition(), Point(W / 2, H / 2));
    EXPECT_EQ(dialog->getText()->getParent(), window);
    EXPECT_EQ(dialog->getText()->getPosition(), Point(W * 0.5f, H * 0.6f));
    EXPECT_FLOAT_EQ(dialog->getText()->getScale(), 0.5f);
    ExMenu* menu = dialog->getMenu();
    EXPECT_EQ(menu->getParent(), window);
    EXPECT_FALSE(menu->isBaseEnabled());
    EXPECT_STREQ(menu->getSelectSe(), "se_select.dat");
    EXPECT_STREQ(menu->getUnselectSe(), "se_unselect.dat");
    // The menu has no activate sound of its own: the sound depends on the choice, se_activate.dat
    // for OK and se_unselect.dat for Cancel.
    EXPECT_EQ(menu->getActivateSe(), nullptr);
    for (engine::Node* child : menu->getChildren())
        EXPECT_FLOAT_EQ(static_cast<ExMenuItem*>(child)->getSelectedScale(), 1.2f);

    scene->addChild(dialog);
    // The window starts at nothing as soon as the dialog is in the scene; no frame has run yet.
    EXPECT_FLOAT_EQ(window->getScale(), 0.0f);
    frames(8);
    EXPECT_GT(window->getScale(), 0.5f);
    frames(8);
    EXPECT_FLOAT_EQ(window->getScale(), 1.0f);
}

TEST_F(DialogTest, ButtonsSitWhereTheKindSays)
{
    struct Case {
        int kind;
        std::size_t buttons;
        float okAt;
        float cancelAt; // 0: no Cancel button
    };
    const Case cases[] = {
        {Dialog::OK_ONLY, 1, 0.5f, 0.0f},
        {Dialog::OK_CANCEL, 2, 0.3f, 0.7f},
        {7, 1, 0.5f, 0.0f}, // an unknown kind shows OK as kind 0 does
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        // A choice closes the dialog, so each button is tried on a fresh one.
        for (float where : {c.okAt, c.cancelAt}) {
            if (where == 0.0f)
                continue;
            Dialog* dialog = show(c.kind);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->getMenu()->getChildrenCount(), c.buttons);
            calls.clear();
            click(at(dialog, where, 0.25f));
            const bool ok = where == c.okAt;
            EXPECT_THAT(calls, ElementsAre(ok ? "ok" : "cancel"));
            // The click first selects the button under the pointer, which gives se_select.dat, and
            // then the choice adds its own sound.
            EXPECT_THAT(sounds->names(), ElementsAre("se_select.dat", ok ? "se_activate.dat" : "se_unselect.dat"));
            frames(17); // shrinks away over 0.25 s (after its first frame) and removes itself
            EXPECT_EQ(dialog->getParent(), nullptr);
            EXPECT_EQ(below->touches, 0);
            // Takes the pointer off the button's place, so that the click on the next dialog has
            // to select its button anew.
            hover(2, 2);
        }
    }
}

TEST_F(DialogTest, AClickOutsideTheWindowCancels)
{
    Dialog* dialog = show(Dialog::OK_ONLY);
    ASSERT_NE(dialog, nullptr);
    // A dialog without a Cancel button can still be cancelled this way, and its cancel callback
    // runs.
    click({10, 10});
    EXPECT_THAT(calls, ElementsAre("cancel"));
    // No button is touched, so se_select.dat is missing here.
    EXPECT_THAT(sounds->names(), ElementsAre("se_unselect.dat"));
    EXPECT_TRUE(dialog->isClosing());
    frames(15); // backs out slowly, then falls fast
    // Closing scales the dialog node itself, while popping in scales the window inside it.
    EXPECT_LT(dialog->getScale(), 0.5f);
    frames(2);
    EXPECT_EQ(dialog->getParent(), nullptr);
}

TEST_F(DialogTest, OnlyTheFirstChoiceCounts)
{
    Dialog* dialog = show(Dialog::OK_CANCEL);
    ASSERT_NE(dialog, nullptr);
    // The later clicks arrive while the dialog is still shrinking; neither the same button, the
    // other one nor the outside may add a call or a sound.
    click(at(dialog, 0.3f, 0.25f));
    click(at(dialog, 0.3f, 0.25f));
    click(at(dialog, 0.7f, 0.25f));
    click({10, 10});
    EXPECT_THAT(calls, ElementsAre("ok"));
    EXPECT_THAT(sounds->names(), ElementsAre("se_select.dat", "se_activate.dat"));
    EXPECT_EQ(below->touches, 0) << "a closing dialog still keeps the clicks from what is under it";
}

TEST_F(DialogTest, NothingUnderTheDialogIsClickedUntilItIsGone)
{
    Dialog* dialog = show(Dialog::OK_CANCEL);
    ASSERT_NE(dialog, nullptr);
    // Replaces the recording callback from show with an empty function, which the dialog must not
    // try to call.
    dialog->setCancelCallback({});
    click(at(dialog, 0.5f, 0.6f)); // on the text
    // Point (12.5, 6) lies just inside the window's corner: away from the text and the button row,
    // yet not a click outside.
    click(at(dialog, 0.05f, 0.05f));
    EXPECT_THAT(calls, IsEmpty());
    EXPECT_EQ(below->touches, 0);
    click({10, 10}); // outside: cancels, without a callback
    frames(17);
    EXPECT_EQ(dialog->getParent(), nullptr);
    // The same spot as before now reaches the layer, which shows that it was the dialog that kept
    // the earlier clicks.
    click({10, 10});
    EXPECT_EQ(below->touches, 1);
}

TEST_F(DialogTest, ACallbackMayRemoveTheDialog)
{
    Dialog* dialog = show(Dialog::OK_ONLY);
    ASSERT_NE(dialog, nullptr);
    // The dialog is taken out of the scene in the middle of its own click handling. `shown` still
    // holds it, so the pointer stays valid for the code that runs after the callback.
    dialog->setOkCallback([this, dialog] {
        calls.push_back("ok");
        dialog->removeFromParent();
    });
    click(at(dialog, 0.5f, 0.25f));
    EXPECT_THAT(calls, ElementsAre("ok"));
    EXPECT_EQ(scene->getChildrenCount(), 1u); // only the layer below
    // Longer than the 17 frames a normal close takes, so anything left over from the closing would
    // have run by now.
    frames(20);
    click({10, 10});
    EXPECT_EQ(below->touches, 1);
}

} // namespace
