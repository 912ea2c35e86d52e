/*
 * Drives single menu items through selection, activation and enabling on a running scene, and
 * checks scale, image visibility and recorded callbacks. The tests build an item with `makeItem`,
 * call it directly as a menu would, then step time with `advance` so that the zoom and fade
 * actions can run. A zoom lasts 0.1 seconds, so a step of 0.11 lets it settle while 0.03 or 0.05
 * stops inside it. The scale checks rest on the product of the item's rest scale and its selected
 * scale.
 */
#include "game/ui/ExMenuItem.h"

#include "engine/nodes/Sprite.h"
#include "support/GameSpriteSheet.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Point;
using engine::Sprite;

class ExMenuItemTest : public testing_support::GameSpriteSheet {
protected:
    static Sprite* image(const char* frame) { return Sprite::createWithSpriteFrameName(frame); }

    /// A running item of the OK button's images (each image optional) at a 1.5 selected scale.
    ExMenuItem* makeItem(bool withSelected = true, bool withDisabled = true)
    {
        ExMenuItem* item = ExMenuItem::create(image("btn_ok_up.png"), withSelected ? image("btn_ok_down.png") : nullptr,
                                              withDisabled ? image("btn_dump_up.png") : nullptr,
                                              [this](engine::Ref* sender) { activations.push_back(sender); });
        // A fatal assertion needs a function that returns void, so this helper can only record a
        // failure and go on.
        EXPECT_NE(item, nullptr);
        item->setSelectedScale(1.5f);
        root->addChild(item);
        return item;
    }

    // The senders passed to the callback, in call order; the lambda in `makeItem` writes here
    // through `this`, so its items must not be activated after the fixture is gone.
    std::vector<engine::Ref*> activations;
};

TEST_F(ExMenuItemTest, TakesTheNormalImagesSizeAndShowsOnlyIt)
{
    ExMenuItem* item = makeItem();
    Sprite* normal = item->getNormalImage();
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(item->getContentSize(), normal->getContentSize());
    EXPECT_EQ(item->getAnchorPoint(), Point(0.5f, 0.5f));
    EXPECT_TRUE(item->isCascadeColorEnabled());
    EXPECT_TRUE(item->isCascadeOpacityEnabled());
    EXPECT_TRUE(item->isBaseEnabled());
    EXPECT_FLOAT_EQ(item->getRestScale(), 1.0f);
    EXPECT_FLOAT_EQ(item->getDuration(), 0.1f);
    // With anchor and position both at the origin, the images share the item's lower left corner
    // and lie over one another, so switching visibility does not shift the button.
    for (Sprite* each : {normal, item->getSelectedImage(), item->getDisabledImage()}) {
        EXPECT_EQ(each->getParent(), item);
        EXPECT_EQ(each->getAnchorPoint(), Point(0, 0));
        EXPECT_EQ(each->getPosition(), Point(0, 0));
    }
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(item->getSelectedImage()->isVisible());
    EXPECT_FALSE(item->getDisabledImage()->isVisible());

    // Without a normal image there is nothing to take a size from, so the item stays at zero by
    // zero but is still created.
    ExMenuItem* bare = ExMenuItem::create(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getChildrenCount(), 0u);
    EXPECT_EQ(bare->getContentSize(), engine::Size(0, 0));
}

TEST_F(ExMenuItemTest, SelectZoomsAndFadesInUnselectGoesBack)
{
    for (bool withSelected : {true, false}) {
        SCOPED_TRACE(withSelected ? "with a selected image" : "without a selected image");
        ExMenuItem* item = makeItem(withSelected);
        item->select();
        EXPECT_TRUE(item->isSelected());
        ASSERT_NE(item->getActionByTag(ExMenuItem::ZOOM_TAG), nullptr);
        // Half of the 0.1 second zoom: a straight run from 1 to 1.5 would stand at 1.25, and the
        // bounds leave room around it for frame steps.
        advance(0.05f);
        EXPECT_GT(item->getScale(), 1.1f);
        EXPECT_LT(item->getScale(), 1.4f);
        advance(0.06f);
        EXPECT_FLOAT_EQ(item->getScale(), 1.5f);
        if (withSelected) {
            EXPECT_TRUE(item->getSelectedImage()->isVisible());
            EXPECT_EQ(item->getSelectedImage()->getOpacity(), 255);
        }
        item->unselect();
        EXPECT_FALSE(item->isSelected());
        advance(0.11f);
        EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
        EXPECT_EQ(item->getActionByTag(ExMenuItem::ZOOM_TAG), nullptr);
        if (withSelected) {
            // The fade-out ends by hiding the image, so it is not left in the scene at zero
            // opacity.
            EXPECT_FALSE(item->getSelectedImage()->isVisible());
        }
    }
}

TEST_F(ExMenuItemTest, AZoomInterruptedKeepsItsRestScale)
{
    ExMenuItem* item = makeItem();
    item->select();
    advance(0.05f);
    // Changing the base scale in the middle of a zoom must not alter the running one: the item
    // still aims at 1 * 1.5 = 1.5. The new base counts once the item has settled, when selecting
    // gives 2 * 1.5 = 3.
    item->setBaseScale(2.0f);
    item->unselect();
    // 0.03 seconds is less than the zoom's 0.1, so the way back is still running when the item is
    // selected again.
    advance(0.03f);
    item->select(); // the zoom back still runs: the rest scale stays 1
    EXPECT_FLOAT_EQ(item->getRestScale(), 1.0f);
    advance(0.11f);
    EXPECT_FLOAT_EQ(item->getScale(), 1.5f);
    EXPECT_TRUE(item->getSelectedImage()->isVisible()) << "the fade-out's hide must not land after the fade-in";
    EXPECT_EQ(item->getSelectedImage()->getOpacity(), 255);

    item->unselect();
    advance(0.11f);
    item->select(); // settled: the rest scale is the base scale again
    advance(0.11f);
    EXPECT_FLOAT_EQ(item->getRestScale(), 2.0f);
    EXPECT_FLOAT_EQ(item->getScale(), 3.0f);
}

TEST_F(ExMenuItemTest, ActivateCallsBackWithTheItemThenZoomsToRest)
{
    ExMenuItem* item = makeItem();
    item->select();
    advance(0.11f);
    item->activate();
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_EQ(activations[0], item);
    advance(0.11f);
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);

    // A callback that takes its item out of the scene leaves no zoom behind
    // (a paused action would keep the item alive).
    ExMenuItem* closer = ExMenuItem::create(image("btn_ok_up.png"), nullptr, nullptr,
                                            [](engine::Ref* sender) { static_cast<ExMenuItem*>(sender)->removeFromParent(); });
    ASSERT_NE(closer, nullptr);
    root->addChild(closer);
    // The callback detaches the item while `activate` is still working on it, so the zoom to rest
    // may start only if the item is still in the scene. The checks read the item after its removal
    // and so rely on it outliving its parent's hold.
    closer->activate();
    EXPECT_EQ(closer->getParent(), nullptr);
    EXPECT_EQ(closer->getActionByTag(ExMenuItem::ZOOM_TAG), nullptr);
}

TEST_F(ExMenuItemTest, ADisabledItemIgnoresSelectionAndActivation)
{
    ExMenuItem* item = makeItem();
    item->setEnabled(false);
    item->select();
    item->activate();
    advance(0.11f);
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(activations.empty());
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
    // Nothing was selected, so unselecting has nothing to undo and must not start a zoom.
    item->unselect();
    EXPECT_EQ(item->getActionByTag(ExMenuItem::ZOOM_TAG), nullptr);
}

TEST_F(ExMenuItemTest, EnabledFlagChoosesTheImagesShown)
{
    struct Case {
        bool withDisabled;
        bool enabled;
        bool normalShown;
        bool disabledShown;
    };
    const Case cases[] = {
        {true, false, false, true},
        {true, true, true, false},
        {false, false, true, false}, // no disabled image: the normal one stays
        {false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "disabled image " << c.withDisabled << ", enabled " << c.enabled);
        ExMenuItem* item = makeItem(true, c.withDisabled);
        // Forced visible so that the later check proves `setEnabled` hides it; it starts hidden
        // and would pass anyway.
        item->getSelectedImage()->setVisible(true);
        // Disabling first makes the enabled cases a real change back from disabled, which tests
        // that the normal image returns.
        item->setEnabled(false);
        item->setEnabled(c.enabled);
        EXPECT_EQ(item->isEnabled(), c.enabled);
        EXPECT_EQ(item->getNormalImage()->isVisible(), c.normalShown);
        EXPECT_FALSE(item->getSelectedImage()->isVisible());
        if (c.withDisabled) {
            EXPECT_EQ(item->getDisabledImage()->isVisible(), c.disabledShown);
        }
    }
}

} // namespace
