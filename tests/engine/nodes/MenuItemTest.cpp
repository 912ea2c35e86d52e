/*
 * Checks a menu item's flags, its rectangle and the rules for calling its callback, without a
 * window or a menu around it. Items come from create and belong to the autorelease pool unless a
 * parent holds them, which the lifetime test uses to leave an item with a single owner. The
 * director is purged after each test.
 */
#include "engine/nodes/MenuItem.h"

#include "support/DirectorTestSupport.h"

#include "engine/base/PoolManager.h"
#include "engine/base/AutoreleasePool.h"

#include <gtest/gtest.h>

using engine::MenuItem;
using engine::Point;
using engine::Rect;
using engine::Size;

namespace {

class MenuItemTest : public ::testing::Test {
protected:
    void TearDown() override { testing_support::purgeDirector(); }
};

TEST_F(MenuItemTest, StartsEnabledUnselectedAndCentredAndDescribesItself)
{
    MenuItem* item = MenuItem::create(nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(item->getAnchorPoint(), Point(0.5f, 0.5f));
    item->setTag(7);
    EXPECT_EQ(item->getDescription(), "<MenuItem | tag = 7>");

    item->select();
    EXPECT_TRUE(item->isSelected());
    item->unselect();
    EXPECT_FALSE(item->isSelected());
}

TEST_F(MenuItemTest, RectIsTheContentPlacedByPositionAndAnchorIgnoringScale)
{
    struct Case {
        Point position;
        Point anchor;
        Size size;
        Rect expected;
    };
    // The expected origin is the position minus anchor times size. In the first case that is 100 -
    // 0.5 * 40 = 80 and 50 - 0.5 * 20 = 40.
    const Case cases[] = {
        {Point(100, 50), Point(0.5f, 0.5f), Size(40, 20), Rect(80, 40, 40, 20)},
        {Point(100, 50), Point(0, 0), Size(40, 20), Rect(100, 50, 40, 20)},
        {Point(-10, 0), Point(1, 1), Size(40, 20), Rect(-50, -20, 40, 20)},
        {Point(5, 5), Point(0.5f, 0.5f), Size(0, 0), Rect(5, 5, 0, 0)},
    };
    for (const Case& c : cases) {
        MenuItem* item = MenuItem::create(nullptr);
        item->setPosition(c.position);
        item->setAnchorPoint(c.anchor);
        item->setContentSize(c.size);
        // If scale counted, the first case would be 120 × 60 instead of 40 × 20.
        item->setScale(3.0f);
        const Rect rect = item->getRect();
        EXPECT_TRUE(rect.isNearlyEqual(c.expected))
            << "position (" << c.position.x << ", " << c.position.y << ") anchor (" << c.anchor.x << ", "
            << c.anchor.y << "): got (" << rect.origin.x << ", " << rect.origin.y << ", " << rect.size.width
            << ", " << rect.size.height << ")";
    }
}

TEST_F(MenuItemTest, ActivateCallsTheCallbackWithTheItemOnlyWhileEnabled)
{
    std::vector<engine::Ref*> calls;
    MenuItem* item = MenuItem::create([&calls](engine::Ref* sender) { calls.push_back(sender); });
    item->activate();
    item->setEnabled(false);
    EXPECT_FALSE(item->isEnabled());
    item->activate();
    item->setEnabled(true);
    item->activate();
    // Three activations leave two entries, because the one made while disabled adds nothing. Each
    // entry is the item itself, passed as the sender.
    EXPECT_EQ(calls, (std::vector<engine::Ref*>{item, item}));

    MenuItem::create(nullptr)->activate(); // no callback: nothing to call
}

TEST_F(MenuItemTest, StaysAliveThroughACallbackThatDropsItsLastReference)
{
    engine::Node* parent = engine::Node::create();
    bool afterRemoval = false;
    MenuItem* item = MenuItem::create([&](engine::Ref* sender) {
        // This drops the parent's reference, the last one outside the activation. The item
        // therefore has to be held by activate itself until the callback has returned.
        static_cast<MenuItem*>(sender)->removeFromParent();
        // Still a live item here (AddressSanitizer would catch a freed one).
        afterRemoval = !static_cast<MenuItem*>(sender)->isSelected();
    });
    parent->addChild(item);
    // The parent is pooled too, so without this reference clearing the pool would free it together
    // with the item. The release at the end of the test balances it.
    parent->retain();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    ASSERT_EQ(item->getReferenceCount(), 1u) << "only the parent holds the item";
    item->activate();
    EXPECT_TRUE(afterRemoval);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    parent->release();
}

} // namespace
