/*
 * Checks a slider control's geometry, range rules, events and touch handling inside a running
 * scene. The tests send synthetic touches straight to the view and read back the slider's value,
 * its two thumb sprites and the values a shared listener recorded. A derived fixture builds the
 * slider from the game's sprite sheet and drives it with real X pointer events through xdotool, so
 * the window's own input path is covered as well. Event counts depend on order: the listener's
 * list has to be emptied after set-up and before the input being measured.
 */
#include "engine/widgets/ControlSlider.h"

#include "WidgetsTestSupport.h"
#include "../nodes/SpriteSheetFixture.h"

#include "engine/core/actions/ActionEase.h"
#include "engine/core/actions/ActionManager.h"
#include "engine/core/actions/MoveBy.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Sprite.h"
#include "support/X11Display.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

using namespace engine;
using engine::extension::Control;
using engine::extension::ControlSlider;
using engine::extension::controlSelector;
using testing_support::Rgba;

namespace {

/// Records every value-changed event: the value and whether the sender was a slider.
class Listener : public Ref {
public:
    Listener() = default;
    void onChange(Ref* sender, int event)
    {
        // A sender of another type fails the test and adds no value, so the recorded count falls
        // short as well.
        auto* slider = dynamic_cast<ControlSlider*>(sender);
        EXPECT_NE(slider, nullptr);
        EXPECT_EQ(event, Control::EVENT_VALUE_CHANGED);
        if (slider)
            values.push_back(slider->getValue());
    }
    // Values in order of arrival. The list keeps growing across the cases of a loop, so tests that
    // count events clear it first.
    std::vector<float> values;
};

/// Sliders in the running scene of a Director with a window; touches go in
/// through the view, in window points (y down).
class ControlSliderTest : public widgets_testing::WidgetsWindowFixture {
protected:
    void SetUp() override
    {
        WidgetsWindowFixture::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // lines below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        scene = Scene::create();
        director->runWithScene(scene);
        // One frame runs before any slider exists, so addSlider adds to a scene that is already
        // running.
        director->runFrame();
    }

    /// A 100 × 10 track under a 20 × 20 thumb, centred at (128, 128), range [0, 1].
    ControlSlider* addSlider(bool setRange = true)
    {
        ControlSlider* slider = ControlSlider::createWithSprites(
            Sprite::createWithTexture(makeFilledTexture(100, 10, Rgba{0, 0, 255, 255})),
            Sprite::createWithTexture(makeFilledTexture(100, 10, Rgba{255, 0, 0, 255})),
            Sprite::createWithTexture(makeFilledTexture(20, 20, Rgba{0, 255, 0, 255})),
            Sprite::createWithTexture(makeFilledTexture(20, 20, Rgba{255, 255, 0, 255})));
        EXPECT_NE(slider, nullptr);
        slider->setPosition(Point(128, 128));
        if (setRange) {
            // These setters also set the allowed range that touches are held to. Without them both
            // allowed ends stay 0, although the value range itself is [0, 1].
            slider->setMaximumValue(1.0f);
            slider->setMinimumValue(0.0f);
        }
        scene->addChild(slider);
        // Attached after the range is set, so events sent by those setters are not recorded.
        slider->addTargetWithActionForControlEvents(&listener, controlSelector(&Listener::onChange),
                                                    Control::EVENT_VALUE_CHANGED);
        return slider;
    }

    /// One touch phase at (x, y) in window points, y from the top.
    void touch(void (GLViewProtocol::*phase)(int, const intptr_t[], const float[], const float[]), float x, float y)
    {
        // Every phase uses the same id, so a lift or a cancel belongs to the press before it.
        const intptr_t id = 0;
        (view->*phase)(1, &id, &x, &y);
    }

    void press(float x, float y) { touch(&GLViewProtocol::handleTouchesBegin, x, y); }
    void lift(float x, float y) { touch(&GLViewProtocol::handleTouchesEnd, x, y); }

    Scene* scene = nullptr;
    // A fixture member rather than a local, because sliders left in the scene by earlier cases
    // still have it as their target.
    Listener listener;
};

// The content size takes its width from the 100-point track and its height from the 20-point
// thumb, which puts the track's centre at (50, 10). The progress sprite is anchored at its left
// edge so that it fills from there.
TEST_F(ControlSliderTest, LaysItsSpritesOverTheTrackAndTheThumb)
{
    ControlSlider* slider = addSlider();
    EXPECT_EQ(slider->getContentSize(), Size(100, 20));
    EXPECT_EQ(slider->getBackgroundSprite()->getPosition(), Point(50, 10));
    EXPECT_EQ(slider->getProgressSprite()->getAnchorPoint(), Point(0, 0.5f));
    EXPECT_FALSE(slider->getSelectedThumbSprite()->isVisible());
    slider->setValue(0.25f);
    EXPECT_EQ(slider->getThumbSprite()->getPosition(), Point(25, 10));
    EXPECT_EQ(slider->getSelectedThumbSprite()->getPosition(), Point(25, 10));
    // The filled part is cropped, not squeezed: at 0.25 its texture rectangle is 25 of 100 points
    // wide while the scale stays 1.
    EXPECT_EQ(slider->getProgressSprite()->getTextureRect().size, Size(25, 10));
    EXPECT_EQ(slider->getProgressSprite()->getScaleX(), 1.0f);
}

TEST_F(ControlSliderTest, SetValueClampsIntoTheRangeAndAlwaysSends)
{
    ControlSlider* slider = addSlider();
    // The cases share one slider, so order matters. The second 2.0 leaves the stored value at 1.0
    // and must still send one event. The NaN comes after 0.5, so its 0.0 cannot be a leftover of
    // the case before; it has to come from falling back to the minimum.
    const struct {
        float value;
        float stored;
    } cases[] = {{2.0f, 1.0f}, {2.0f, 1.0f}, {-1.0f, 0.0f}, {0.5f, 0.5f}, {std::nanf(""), 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        listener.values.clear();
        slider->setValue(c.value);
        EXPECT_EQ(slider->getValue(), c.stored);
        EXPECT_EQ(listener.values, std::vector<float>{c.stored});
    }
}

// Setting one end past the other pushes the other to one unit away: a minimum of 5 makes the
// maximum 6, and a maximum of -3 makes the minimum -4. Only the allowed end that belongs to the
// called setter changes; the other keeps its initial 0.
TEST_F(ControlSliderTest, RangeSettersMoveTheOtherEndOutOfTheWay)
{
    const struct {
        const char* name;
        std::function<void(ControlSlider*)> set;
        float minimum, maximum, minimumAllowed, maximumAllowed;
    } cases[] = {
        {"minimum above the maximum", [](ControlSlider* s) { s->setMinimumValue(5); }, 5, 6, 5, 0},
        {"maximum below the minimum", [](ControlSlider* s) { s->setMaximumValue(-3); }, -4, -3, 0, -3},
        {"the game's order", [](ControlSlider* s) { s->setMaximumValue(1); s->setMinimumValue(0); }, 0, 1, 0, 1},
        // 1e8 + 1 is 1e8 in float: no range at all.
        {"a minimum too large to have a next", [](ControlSlider* s) { s->setMinimumValue(1e8f); }, 1e8f, 1e8f, 1e8f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ControlSlider* slider = addSlider(false);
        // The listener is already attached here, so what the setters send is recorded and checked
        // below.
        listener.values.clear();
        c.set(slider);
        EXPECT_EQ(slider->getMinimumValue(), c.minimum);
        EXPECT_EQ(slider->getMaximumValue(), c.maximum);
        EXPECT_EQ(slider->getMinimumAllowedValue(), c.minimumAllowed);
        EXPECT_EQ(slider->getMaximumAllowedValue(), c.maximumAllowed);
        // With 1e8 at both ends the range has zero length, and dividing by it would give NaN or
        // infinity. Neither the values sent nor the thumb's position may show that.
        for (float value : listener.values)
            EXPECT_TRUE(std::isfinite(value));
        EXPECT_TRUE(std::isfinite(slider->getThumbSprite()->getPositionX()));
    }
}

// The handler is added last, after the range and the value are set, so none of those calls reaches
// it. The sprites are empty, so the 0.3 has to survive on a track with no length.
TEST_F(ControlSliderTest, BuildingTheWayTheGameDoesCallsNoHandler)
{
    ControlSlider* slider = ControlSlider::createWithSprites(Sprite::create(), Sprite::create(), Sprite::create(),
                                                             Sprite::create());
    ASSERT_NE(slider, nullptr);
    slider->setMaximumValue(1.0f);
    slider->setMinimumValue(0);
    slider->setValue(0.3f);
    slider->addTargetWithActionForControlEvents(&listener, controlSelector(&Listener::onChange),
                                                Control::EVENT_VALUE_CHANGED);
    EXPECT_TRUE(listener.values.empty());
    EXPECT_FLOAT_EQ(slider->getValue(), 0.3f);
}

// A touch maps to its distance from the track's left end: (153 - 78) / 100 = 0.75. The thumb's
// half width of 10 extends the reach at both ends, so 69 (9 points out) is claimed and clamped to
// 0, while 67 (11 points out) is refused.
TEST_F(ControlSliderTest, TouchesMoveTheValueWithinTheAllowedRange)
{
    // The track runs from x 78 to 178 at y 128 (window y 128 too).
    const struct {
        const char* name;
        bool setRange;
        float x;
        bool claimed;
        float value;
    } cases[] = {
        {"three quarters", true, 153, true, 0.75f},
        {"a never-set allowed range answers 0", false, 153, true, 0.0f},
        {"half a thumb left of the track", true, 69, true, 0.0f},
        {"half a thumb right of the track", true, 187, true, 1.0f},
        {"beyond half a thumb", true, 67, false, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ControlSlider* slider = addSlider(c.setRange);
        listener.values.clear();
        press(c.x, 128);
        EXPECT_EQ(slider->isSelected(), c.claimed);
        // The two thumbs swap: the normal one is hidden and the pressed one shown for as long as
        // the slider holds the touch.
        EXPECT_EQ(slider->getThumbSprite()->isVisible(), !c.claimed);
        EXPECT_EQ(slider->getSelectedThumbSprite()->isVisible(), c.claimed);
        lift(c.x, 128);
        EXPECT_FALSE(slider->isSelected());
        EXPECT_TRUE(slider->getThumbSprite()->isVisible());
        // The tolerance is less than one point on this track, where a point is worth 0.01.
        EXPECT_NEAR(slider->getValue(), c.value, 1.0f / 128);
        // A claimed touch sends one event for the press and one for the release, even though the
        // value is the same both times.
        EXPECT_EQ(listener.values.size(), c.claimed ? 2u : 0u);
        // The next case puts its slider at the same place, so this one must be gone or it could
        // take the touch.
        slider->removeFromParent();
    }
}

// The press at 153 would give 0.75 on an enabled slider. Here the value stays 0 and no event is
// sent, and enabling again restores the thumb's full opacity.
TEST_F(ControlSliderTest, ADisabledSliderRefusesTouchesAndDimsItsThumb)
{
    ControlSlider* slider = addSlider();
    slider->setEnabled(false);
    EXPECT_EQ(slider->getState(), Control::STATE_DISABLED);
    EXPECT_EQ(slider->getThumbSprite()->getOpacity(), 128);
    listener.values.clear();
    press(153, 128);
    lift(153, 128);
    EXPECT_TRUE(listener.values.empty());
    EXPECT_EQ(slider->getValue(), 0.0f);
    slider->setEnabled(true);
    EXPECT_EQ(slider->getThumbSprite()->getOpacity(), 255);
}

TEST_F(ControlSliderTest, ACancelledTouchIsNotHandledAndTheNextPressAndReleaseLetGo)
{
    ControlSlider* slider = addSlider();
    press(153, 128);
    ASSERT_TRUE(slider->isSelected());
    listener.values.clear();
    // The cancel arrives at x 103, which would map to 0.25. The value staying at 0.75 shows that
    // its position is not used, and the slider stays selected with the pressed thumb showing.
    touch(&GLViewProtocol::handleTouchesCancel, 103, 128);
    EXPECT_TRUE(slider->isSelected()) << "still pressed";
    EXPECT_FALSE(slider->getThumbSprite()->isVisible());
    EXPECT_TRUE(slider->getSelectedThumbSprite()->isVisible());
    EXPECT_TRUE(listener.values.empty());
    EXPECT_NEAR(slider->getValue(), 0.75f, 1.0f / 128);

    // A full press and release afterwards works as usual and ends the selection: (103 - 78) / 100
    // = 0.25.
    press(103, 128);
    lift(103, 128);
    EXPECT_FALSE(slider->isSelected());
    EXPECT_TRUE(slider->getThumbSprite()->isVisible());
    EXPECT_FALSE(slider->getSelectedThumbSprite()->isVisible());
    EXPECT_NEAR(slider->getValue(), 0.25f, 1.0f / 128);
}

// The press lands 2 points right of a track of zero width, so its share of the width would be a
// division by zero. The value has to be the minimum.
TEST_F(ControlSliderTest, ATrackOfNoWidthGivesTheMinimum)
{
    ControlSlider* slider = ControlSlider::createWithSprites(
        Sprite::create(), Sprite::create(), Sprite::createWithTexture(makeFilledTexture(20, 20, Rgba{0, 255, 0, 255})),
        Sprite::create());
    ASSERT_NE(slider, nullptr);
    slider->setPosition(Point(128, 128));
    slider->setMaximumValue(1);
    slider->setMinimumValue(0);
    scene->addChild(slider);
    press(130, 128);
    lift(130, 128);
    EXPECT_EQ(slider->getValue(), 0.0f);
}

TEST_F(ControlSliderTest, MissingSpritesGiveNoSliderAndAPressedThumbIsMadeWhenNoneIsGiven)
{
    // Must exist before the failing call below so that it catches the message.
    sheet_testing::LogCapture log;
    EXPECT_EQ(ControlSlider::createWithSprites(Sprite::create(), nullptr, Sprite::create(), Sprite::create()), nullptr);
    EXPECT_TRUE(log.contains("ControlSlider::createWithSprites: init failed"));

    // Lets the test construct a bare slider and call the init method itself, to see its result
    // directly.
    struct Probe : ControlSlider {
        Probe() = default;
    };
    auto* probe = new Probe();
    Sprite* thumb = Sprite::createWithTexture(makeFilledTexture(20, 20, Rgba{0, 255, 0, 255}));
    // A rectangle smaller than the 20 × 20 texture, so that a pressed thumb made from the whole
    // texture would fail the checks below.
    thumb->setTextureRect(Rect(2, 3, 10, 12));
    EXPECT_TRUE(probe->initWithSpritesNoSelectedThumb(Sprite::create(), Sprite::create(), thumb));
    Sprite* pressed = probe->getSelectedThumbSprite();
    ASSERT_NE(pressed, nullptr);
    EXPECT_EQ(pressed->getColor(), Color3B(166, 166, 166));
    EXPECT_EQ(pressed->getTexture(), thumb->getTexture());
    EXPECT_EQ(pressed->getTextureRect().origin, Point(2, 3));
    EXPECT_EQ(pressed->getTextureRect().size, Size(10, 12));
    EXPECT_FALSE(probe->initWithSpritesNoSelectedThumb(Sprite::create(), Sprite::create(), nullptr));
    // The probe came from new and was never added to a parent, so the test gives up its own
    // reference.
    probe->release();
}

// ---- real input on the game's slider ----------------------------------------------------

/// The game's slider in a layer that slid in, driven by real X pointer events.
class GameSliderTest : public ControlSliderTest {
protected:
    static constexpr const char* TITLE = "control slider test";

    void SetUp() override
    {
        ControlSliderTest::SetUp();
        if (HasFatalFailure())
            return;
        // The title is how the X side finds this window, so it is set before the wait.
        glfwSetWindowTitle(view->getWindow(), TITLE);
        window = display.waitForWindow(TITLE, 10);
        ASSERT_NE(window, 0u);
        xdotool("windowraise %w windowfocus %w");
        loadGameSheet();
        if (HasFatalFailure())
            return;

        slider = ControlSlider::createWithSprites(
            Sprite::createWithSpriteFrameName("slider_back.png"), Sprite::createWithSpriteFrameName("slider.png"),
            Sprite::createWithSpriteFrameName("thumb_up.png"), Sprite::createWithSpriteFrameName("thumb_down.png"));
        ASSERT_NE(slider, nullptr);
        ASSERT_EQ(slider->getContentSize(), Size(128, 24));
        slider->setMaximumValue(1.0f);
        slider->setMinimumValue(0);
        // Starts in the middle, before the listener is attached, so that a move to either end is a
        // real change.
        slider->setValue(0.5f);
        slider->addTargetWithActionForControlEvents(&listener, controlSelector(&Listener::onChange),
                                                    Control::EVENT_VALUE_CHANGED);
        // The settings window slides in from the right with an eased move.
        Node* layer = Node::create();
        layer->setPosition(Point(300, 60));
        layer->addChild(slider);
        slider->setPosition(Point(128, 100)); // the track then runs from x 64 to 192 at y 100
        scene->addChild(layer);
        layer->runAction(EaseSineOut::create(MoveTo::create(0.3f, Point(0, 0))));
        // Steps the actions by hand for 0.6 seconds in total, well past the 0.3 second move, so
        // the layer is at rest without waiting on the clock. The assertion matters because the
        // pointer positions in the tests assume a layer at (0, 0).
        for (int frame = 0; frame < 6; ++frame)
            director->getActionManager()->update(0.1f);
        ASSERT_EQ(layer->getPosition(), Point(0, 0));
    }

    void xdotool(std::string arguments) const
    {
        // Replaces every %w with the window's id. The loop ends because the digits put in never
        // contain %w.
        for (size_t at; (at = arguments.find("%w")) != std::string::npos;)
            arguments.replace(at, 2, std::to_string(window));
        // Waits for xdotool to finish. A failure here leaves only this helper, and the caller
        // carries on.
        ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
    }

    /// Poll the window until `count` events arrived and the slider is
    /// released, for up to 10 seconds (one poll may bring press and release).
    bool pollForRelease(std::size_t count)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            view->pollEvents();
            // Both conditions are needed: the count alone could be met before the release, and a
            // slider not yet pressed also counts as unselected. More events than asked for are
            // accepted, so a test needing an exact number checks it afterwards.
            if (listener.values.size() >= count && !slider->isSelected())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    /// The pixel on the track's centre line, `x` points from its left end.
    Rgba trackPixel(int x)
    {
        // Draws again on each call, so the pixel reflects a value set just before.
        drawFrame(scene);
        return readPixel(64 + x, 100);
    }

    testing_support::X11Display display;
    // The X id that stands in for %w, 0 until the window has been found.
    unsigned long window = 0;
    ControlSlider* slider = nullptr;
};

TEST_F(GameSliderTest, DraggingFromTheLeftEndToThreeQuartersFollowsThePointer)
{
    listener.values.clear();
    // Window y 156 is y 100 from the bottom.
    xdotool("mousemove --window %w 64 156 mousedown 1 mousemove --window %w 96 156 mousemove --window %w 128 156 "
            "mousemove --window %w 160 156 mouseup 1");
    // Five events: the press, three moves and the release. On the 128-point track the press at 64
    // gives 0 and the move to 96 gives 32 / 128 = 0.25.
    ASSERT_TRUE(pollForRelease(5));
    // Began at the left end, one event per move, and the release where the thumb is.
    const std::vector<float> expected = {0.0f, 0.25f, 0.5f, 0.75f, 0.75f};
    ASSERT_EQ(listener.values.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(listener.values[i], expected[i], 1.0f / 128) << "event " << i;
    EXPECT_NEAR(slider->getValue(), 0.75f, 1.0f / 128);
    EXPECT_TRUE(slider->getThumbSprite()->isVisible());

    // The filled part ends at the thumb: left of it as when full, right of it as when empty.
    const Rgba filled = trackPixel(60), beyond = trackPixel(116);
    slider->setValue(1.0f);
    EXPECT_EQ(filled, trackPixel(60));
    slider->setValue(0.0f);
    EXPECT_EQ(beyond, trackPixel(116));
    EXPECT_NE(filled, beyond);
}

// The track runs from 64 to 192, so 53 and 203 both lie 11 points outside it. The values are
// compared exactly because clamping must give the very ends of the range.
TEST_F(GameSliderTest, PressesHalfAThumbBeyondEitherEndReachTheEnds)
{
    const struct {
        int x;
        float value;
    } cases[] = {{53, 0.0f}, {203, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        listener.values.clear();
        xdotool("mousemove --window %w " + std::to_string(c.x) + " 156 click 1");
        // A click sends two events, one for the press and one for the release.
        ASSERT_TRUE(pollForRelease(2));
        EXPECT_EQ(slider->getValue(), c.value);
    }
}

} // namespace
