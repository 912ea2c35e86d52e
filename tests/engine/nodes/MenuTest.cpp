/*
 * Checks how a Menu chooses, selects and activates its items, first with touch events built in the
 * test and then with pointer input sent to the window. The fixture places a touch-claiming layer
 * below a menu of overlapping and disabled items. Items and layer write to one shared log, so a
 * test compares a single ordered list of what happened. An entry from the layer shows that the
 * menu let a touch through. The scene can be rebuilt within a test, which lets each scripted case
 * start from the same state.
 */
#include "engine/nodes/Menu.h"

#include "support/DirectorViewFixture.h"
#include "WindowInput.h"

#include "engine/core/events/EventTouch.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/core/events/Touch.h"
#include "engine/nodes/MenuItem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using engine::EventTouch;
using engine::Menu;
using engine::MenuItem;
using engine::Point;
using engine::Size;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing_support::Log;

namespace {

/// An item that records its selection changes and activations as "NAME:what".
class RecordingItem : public MenuItem {
public:
    static RecordingItem* create(Log* log, std::string name, std::function<void()> onActivated = {})
    {
        auto* item = new RecordingItem(log, std::move(name));
        std::function<void()> then = std::move(onActivated);
        // The callback holds the item as a bare pointer. The item owns its callback, so a counted
        // reference here would form a cycle and keep the item alive for good.
        if (!item->initWithCallback([item, then](engine::Ref*) {
                // The entry is written before the extra action runs, because that action may
                // remove the menu and with it this item. Nothing touches the item afterwards.
                item->record("callback");
                if (then)
                    then();
            })) {
            // The item has not been handed to the pool at this point, so it is deleted directly.
            delete item;
            return nullptr;
        }
        item->autorelease();
        return item;
    }

    void select() override
    {
        // The base class changes the state first, so an entry in the log means that the change has
        // been made.
        MenuItem::select();
        record("select");
    }
    void unselect() override
    {
        MenuItem::unselect();
        record("unselect");
    }

private:
    RecordingItem(Log* log, std::string name) : _log(log), _name(std::move(name)) {}
    void record(const std::string& what) { _log->push_back(_name + ":" + what); }

    // The log is borrowed and must outlive the item, which may still record an unselect while its
    // scene is being taken down.
    Log* _log;
    std::string _name;
};

/// A full-window layer under the menu that claims every touch offered to it.
class LayerBelow : public engine::Layer {
public:
    static LayerBelow* create(Log* log)
    {
        auto* layer = new LayerBelow(log);
        if (!layer->init()) {
            delete layer;
            return nullptr;
        }
        layer->autorelease();
        // The mode is chosen before touches are enabled, so that they arrive singly through
        // onTouchBegan.
        layer->setTouchMode(TouchMode::ONE_BY_ONE);
        layer->setTouchEnabled(true);
        return layer;
    }
    bool onTouchBegan(engine::Touch*, engine::Event*) override
    {
        _log->push_back("below:began");
        return true;
    }

private:
    explicit LayerBelow(Log* log) : _log(log) {}
    Log* _log;
};

/// A running scene on a real window with the 2D projection (GL point = view
/// point upside down): a claiming layer below, and above it a plain parent
/// node holding a menu at the origin, so items sit at window coordinates.
///
///   a: 60 × 40 at (100, 100), that is x 70..130, y 80..120
///   b: 60 × 40 at (140, 100), x 110..170, added after a (overlaps it)
///   off: disabled, 60 × 40 at (300, 100)
class MenuFixture : public testing_support::DirectorViewFixture {
protected:
    void SetUp() override
    {
        DirectorViewFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function. This check stops here
        // as well, before the director is used.
        ASSERT_FALSE(HasFatalFailure());
        director->applyProjection(engine::Director::Projection::TWO_D);
        buildScene();
    }

    /// Run a fresh scene as described above; the old one, if any, is replaced.
    void buildScene()
    {
        scene = engine::Scene::create();
        scene->addChild(LayerBelow::create(&log));
        parent = engine::Node::create();
        // Order 1 puts the parent above the layer, so the menu is offered a touch first and the
        // layer sees only what the menu leaves.
        scene->addChildWithZOrder(parent, 1);
        a = makeItem("a", Point(100, 100));
        b = makeItem("b", Point(140, 100));
        off = makeItem("off", Point(300, 100));
        off->setEnabled(false);
        menu = Menu::createWithItems({a, b, off});
        ASSERT_NE(menu, nullptr);
        // A new menu stands at the centre of the window, which would shift every item by half the
        // window's size.
        menu->setPosition(Point::ZERO);
        parent->addChild(menu);
        // Only the first scene of a test is started. Later calls find one running and replace it.
        if (director->getRunningScene())
            director->replaceScene(scene);
        else
            director->runWithScene(scene);
        // Runs the scene and empties the pool: from here the tree alone holds
        // the nodes, so a freed item would be caught.
        director->runFrame();
        // Drops whatever the change of scene recorded, so that a script's log holds only its own
        // steps.
        log.clear();
    }

    RecordingItem* makeItem(const std::string& name, Point position, std::function<void()> onActivated = {})
    {
        RecordingItem* item = RecordingItem::create(&log, name, std::move(onActivated));
        item->setContentSize(Size(60, 40));
        // The position is the item's middle because items are anchored at their centre. With a
        // width of 60, x 100 gives 70 to 130.
        item->setPosition(position);
        return item;
    }

    /// Send one phase of touch `id` at the GL point (x, y).
    void touch(EventTouch::EventCode code, float x, float y, int id = 0)
    {
        // Touches are reported in view coordinates, which count from the top, so y is turned over.
        // At a height of 320, GL y 100 becomes 220.
        touches[id].setTouchInfo(id, x, HEIGHT - y);
        // The event lives only for this call, so its effects on the log are complete when touch
        // returns.
        EventTouch event;
        event.setEventCode(code);
        event.setTouches({&touches[id]});
        director->getEventDispatcher()->dispatchEvent(&event);
    }
    void began(float x, float y, int id = 0) { touch(EventTouch::EventCode::BEGAN, x, y, id); }
    void moved(float x, float y, int id = 0) { touch(EventTouch::EventCode::MOVED, x, y, id); }
    void ended(float x, float y, int id = 0) { touch(EventTouch::EventCode::ENDED, x, y, id); }
    void cancelled(float x, float y, int id = 0) { touch(EventTouch::EventCode::CANCELLED, x, y, id); }

    engine::Scene* scene = nullptr;
    engine::Node* parent = nullptr;
    Menu* menu = nullptr;
    RecordingItem* a = nullptr;
    RecordingItem* b = nullptr;
    RecordingItem* off = nullptr;
    // One object per finger, reused from began to ended so that the phases belong to the same
    // touch. Only the ids 0 and 1 are valid.
    engine::Touch touches[2];
};

class MenuTest : public MenuFixture {};

TEST_F(MenuTest, CoversTheWindowFromItsCentreAndListensOneTouchAtATime)
{
    Menu* fresh = Menu::createWithItems({MenuItem::create(nullptr), MenuItem::create(nullptr)});
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->getContentSize(), Size(WIDTH, HEIGHT));
    EXPECT_EQ(fresh->getPosition(), Point(WIDTH / 2, HEIGHT / 2));
    EXPECT_TRUE(fresh->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(fresh->getAnchorPoint(), Point(0.5f, 0.5f));
    EXPECT_TRUE(fresh->isEnabled());
    EXPECT_EQ(fresh->getState(), Menu::State::WAITING);
    EXPECT_EQ(fresh->getSelectedItem(), nullptr);
    EXPECT_TRUE(fresh->isCascadeColorEnabled());
    EXPECT_TRUE(fresh->isCascadeOpacityEnabled());
    EXPECT_TRUE(fresh->isTouchEnabled());
    EXPECT_EQ(fresh->getTouchMode(), engine::Layer::TouchMode::ONE_BY_ONE);
    EXPECT_TRUE(fresh->isSwallowsTouches());
    ASSERT_EQ(fresh->getChildrenCount(), 2u);
    // The orders follow the argument order, so a later item lies above an earlier one. The tests
    // of overlapping items depend on this.
    EXPECT_EQ(fresh->getChildren().at(0)->getLocalZOrder(), 0);
    EXPECT_EQ(fresh->getChildren().at(1)->getLocalZOrder(), 1);

    Menu* empty = Menu::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getChildrenCount(), 0u);
    empty->setTag(4);
    EXPECT_EQ(empty->getDescription(), "<Menu | Tag = 4>");
}

TEST_F(MenuTest, FindsTheLastVisibleEnabledItemHoldingAPointEdgesIncluded)
{
    struct Case {
        Point point;
        MenuItem* expected;
    };
    // Items a and b share x 110 to 130. The point (120, 100) lies within both, and (130, 120) is
    // a's corner but also inside b, so both give b. The points (70, 80) and (170, 120) are outer
    // corners and still count, while x 171 and y 121 are one past the edge.
    const Case cases[] = {
        {Point(80, 100), a},  {Point(70, 80), a},    {Point(130, 120), b}, {Point(120, 100), b},
        {Point(170, 120), b}, {Point(171, 100), nullptr}, {Point(100, 121), nullptr},
        {Point(300, 100), nullptr}, // disabled
    };
    for (const Case& c : cases)
        EXPECT_EQ(menu->getItemForLocation(c.point), c.expected) << c.point.x << ", " << c.point.y;
    // The point (120, 100) gave b above. With b hidden, the search has to go on to a instead of
    // ending with nothing.
    b->setVisible(false);
    EXPECT_EQ(menu->getItemForLocation(Point(120, 100)), a) << "a hidden item is skipped";
}

TEST_F(MenuTest, TouchesSelectUnselectAndActivateTheItemUnderTheFinger)
{
    struct Case {
        const char* name;
        std::function<void()> script;
        std::vector<std::string> expected;
    };
    // The scripts capture this and not the items, so they read a, menu and parent when they run
    // and see the scene rebuilt for their case. An item is unselected before its callback is
    // called. An item removed while tracked gets neither an unselect nor a callback, so its log
    // ends at the select.
    const Case cases[] = {
        {"release over the item activates it once",
         [this] { began(100, 100); moved(105, 100); ended(105, 100); },
         {"a:select", "a:unselect", "a:callback"}},
        {"a touch on a disabled item is left to the layer below",
         [this] { began(300, 100); ended(300, 100); },
         {"below:began"}},
        {"a touch beside every item is left to the layer below",
         [this] { began(400, 300); },
         {"below:began"}},
        {"a second touch while one is tracked is refused",
         [this] { began(100, 100, 0); began(150, 100, 1); ended(100, 100, 0); },
         {"a:select", "below:began", "a:unselect", "a:callback"}},
        {"of two overlapping items the last child wins",
         [this] { began(120, 100); ended(120, 100); },
         {"b:select", "b:unselect", "b:callback"}},
        {"release outside every item activates nothing",
         [this] { began(100, 100); moved(250, 250); ended(250, 250); },
         {"a:select", "a:unselect"}},
        {"slide off unselects, slide back selects, release activates once",
         [this] { began(80, 100); moved(80, 200); moved(80, 100); ended(80, 100); },
         {"a:select", "a:unselect", "a:select", "a:unselect", "a:callback"}},
        {"sliding onto the other item moves the selection",
         [this] { began(80, 100); moved(160, 100); ended(160, 100); },
         {"a:select", "a:unselect", "b:select", "b:unselect", "b:callback"}},
        {"a menu under an invisible parent claims nothing",
         [this] { parent->setVisible(false); began(100, 100); },
         {"below:began"}},
        {"a disabled menu claims nothing",
         [this] { menu->setEnabled(false); began(100, 100); },
         {"below:began"}},
        {"the selected item removed while tracked is never activated",
         [this] { began(100, 100); menu->removeChild(a); ended(100, 100); },
         {"a:select"}},
        {"every item removed while tracked: nothing activated",
         [this] { began(100, 100); menu->removeAllChildrenWithCleanup(true); ended(100, 100); },
         {"a:select"}},
        {"cancel never activates",
         [this] { began(100, 100); cancelled(100, 100); },
         {"a:select", "a:unselect"}},
        {"the menu leaving the scene while tracking unselects and waits again",
         [this] {
             began(100, 100);
             // The scene holds the only other reference to the parent. Without this one, removing
             // it would free the menu that the next lines inspect.
             engine::RefPtr<engine::Node> keep(parent);
             scene->removeChild(parent);
             EXPECT_EQ(menu->getState(), Menu::State::WAITING);
             EXPECT_EQ(menu->getSelectedItem(), nullptr);
             // The late release must add nothing to the log, since the menu has already given up
             // the touch.
             ended(100, 100);
         },
         {"a:select", "a:unselect"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Some scripts hide, disable or remove nodes, so a case must not inherit the scene of the
        // one before it.
        buildScene();
        c.script();
        EXPECT_THAT(log, ElementsAreArray(c.expected));
    }
}

TEST_F(MenuTest, ACallbackMayRemoveTheMenuItWasCalledFrom)
{
    // The item covers x 370 to 430 and y 230 to 270, clear of the other three. Removing the menu
    // drops the tree's hold on it and on this item while the callback is still running, so the
    // menu has to survive until the touch has been handled.
    RecordingItem* closer = makeItem("closer", Point(400, 250), [this] { parent->removeChild(menu); });
    menu->addChild(closer);
    began(400, 250);
    ended(400, 250);
    EXPECT_THAT(log, ElementsAre("closer:select", "closer:unselect", "closer:callback"));
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    // The same point now has no menu over it, so the touch reaches the layer. The log is not
    // cleared in between, which is why the earlier entries appear again below.
    began(400, 250);
    EXPECT_THAT(log, ElementsAre("closer:select", "closer:unselect", "closer:callback", "below:began"));
}

/// The same menu, clicked with real X pointer events on the window.
class MenuClickTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // The base SetUp comes first because the input is opened on the view that it provides. The
        // macro stops this SetUp if opening fails.
        ASSERT_NO_FATAL_FAILURE(input.open(view, "director test"));
    }

    void TearDown() override
    {
        // The input is closed while the view it was opened on still exists, before the base class
        // takes that down.
        input.close();
        MenuFixture::TearDown();
    }

    /// Run the pointer gestures of `arguments`, which end in a release of the
    /// left button, and poll the window until that release has arrived.
    void gesture(const std::string& arguments)
    {
        // The count is taken before the input is sent, so the wait is for a new release and not
        // for one from an earlier gesture. It watches the recorder instead of the item log, and so
        // also ends for gestures that reach no item.
        const std::size_t releasesBefore = releases();
        input.xdotool(arguments);
        ASSERT_TRUE(input.pollUntil([&] { return releases() > releasesBefore; })) << "the release never arrived";
    }

    /// A click at window pixel (x, y), measured from the top left.
    void clickAt(int x, int y)
    {
        gesture("mousemove --window %w " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1 mouseup 1");
    }

    std::size_t releases() const { return input.recorder().linesStartingWith("mouse up").size(); }

    testing_support::WindowInput input;
};

TEST_F(MenuClickTest, PressAndReleaseOnAnItemCallsItsCallbackOnce)
{
    // GL (100, 100) is window pixel (100, 320 - 100).
    clickAt(100, 220);
    EXPECT_THAT(log, ElementsAre("a:select", "a:unselect", "a:callback"));
}

TEST_F(MenuClickTest, PressDragOffAndReleaseActivatesNothing)
{
    // Pixel y 40 is GL y 280, far above a's top edge at 120. The drag therefore unselects a, and
    // the release finds no item under the pointer.
    gesture("mousemove --window %w 100 220 mousedown 1 mousemove --window %w 100 40 mouseup 1");
    EXPECT_THAT(log, ElementsAre("a:select", "a:unselect"));
}

TEST_F(MenuClickTest, ACallbackThatRemovesTheMenu)
{
    RecordingItem* closer = makeItem("closer", Point(400, 250), [this] { parent->removeChild(menu); });
    menu->addChild(closer);
    // Pixel y 70 is GL y 250, the middle of the closing item.
    clickAt(400, 70);
    EXPECT_THAT(log, ElementsAre("closer:select", "closer:unselect", "closer:callback"));
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    // The second click at the same pixel shows that the menu is really gone, since its press now
    // falls through to the layer.
    clickAt(400, 70);
    EXPECT_THAT(log, ElementsAre("closer:select", "closer:unselect", "closer:callback", "below:began"));
}

} // namespace
