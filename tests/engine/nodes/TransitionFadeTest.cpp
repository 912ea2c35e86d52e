#include "engine/nodes/TransitionFade.h"

#include "support/DirectorViewFixture.h"
#include "WindowInput.h"
#include "support/Counted.h"
#include "support/PixelReader.h"

#include "engine/core/events/EventTouch.h"
#include "engine/core/LayerColor.h"
#include "engine/core/events/Touch.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItem.h"
#include "engine/render/CustomCommand.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>


using engine::Color3B;
using engine::Color4B;
using engine::Director;
using engine::Scene;
using engine::TransitionFade;
using testing::ElementsAre;
using testing_support::Log;
using testing_support::Rgba;

namespace {

/// Reads the pixel at the window's centre after everything else of the frame
/// is drawn (its command's global order is above every other), into `*seen`.
class PixelProbe : public engine::Node {
public:
    static PixelProbe* create(Rgba* seen)
    {
        auto* probe = new PixelProbe(seen);
        probe->autorelease();
        return probe;
    }

    void draw(engine::CommandRenderer* renderer, const engine::Mat4&, bool) override
    {
        _command.init(1e6f);
        renderer->addCommand(&_command);
    }

private:
    explicit PixelProbe(Rgba* seen)
    {
        _command.callback = [seen] { *seen = testing_support::PixelReader::at(256, 160); };
    }

    engine::CustomCommand _command;
};

/// A real window and Director on the manual clock at 60 frames a second.
class TransitionFadeTest : public testing_support::DirectorViewFixture {
protected:
    void step()
    {
        clock.advanceSeconds(1.0 / 60.0);
        director->runFrame();
    }

    /// A scene filled with `color` whose probe writes into `seen`.
    Scene* colouredScene(const Color4B& color)
    {
        Scene* scene = Scene::create();
        scene->addChild(engine::LayerColor::createWithColor(color));
        scene->addChild(PixelProbe::create(&seen));
        return scene;
    }

    /// A white scene fading to a red one, five frames in; the fade and its
    /// colour layer record when they go.
    void fadeFromWhiteToRedFiveFramesIn()
    {
        director->runWithScene(colouredScene(Color4B::WHITE));
        step();
        TransitionFade* fade = TransitionFade::create(0.5f, colouredScene(Color4B::RED), Color3B::BLACK);
        watch(fade, "transition:destroyed");
        director->replaceScene(fade);
        for (int frame = 0; frame < 5; ++frame)
            step();
        ASSERT_EQ(director->getRunningScene(), fade);
        watch(fade->getChildByTag(TransitionFade::FADE_LAYER_TAG), "colour layer:destroyed");
    }

    /// Record `name` when `object` goes.
    void watch(engine::Node* node, const std::string& name)
    {
        auto* watcher = new testing_support::Counted(&log, name);
        node->setUserObject(watcher);
        watcher->release();
    }

    testing_support::ManualClock clock;
    Rgba seen;
};

TEST_F(TransitionFadeTest, RefusesNoSceneAndTheRunningScene)
{
    Scene* running = Scene::create();
    director->runWithScene(running);
    step();
    EXPECT_EQ(TransitionFade::create(0.5f, nullptr, Color3B::BLACK), nullptr);
    EXPECT_EQ(TransitionFade::create(0.5f, running, Color3B::BLACK), nullptr);

    TransitionFade* fade = TransitionFade::create(0.5f, Scene::create(), Color3B(10, 20, 30));
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getColor4B(), Color4B(10, 20, 30, 0));
}

TEST_F(TransitionFadeTest, FadesTheOutgoingSceneToBlackAndTheIncomingOneBackIn)
{
    director->runWithScene(colouredScene(Color4B::WHITE));
    step();
    Scene* incoming = colouredScene(Color4B::RED);
    TransitionFade* fade = TransitionFade::create(0.5f, incoming, Color3B::BLACK);
    watch(fade, "transition:destroyed");
    director->replaceScene(fade);

    // The entry frame starts the fade; each later frame advances it by 1/60 s,
    // so frames[k] shows the fade k/60 s after its start.
    std::vector<Rgba> frames;
    step();
    ASSERT_EQ(director->getRunningScene(), fade);
    ASSERT_NE(fade->getChildByTag(TransitionFade::FADE_LAYER_TAG), nullptr);
    EXPECT_EQ(fade->getChildByTag(TransitionFade::FADE_LAYER_TAG)->getLocalZOrder(), TransitionFade::FADE_LAYER_Z);
    for (int frame = 0; frame <= 30 && director->getRunningScene() == fade; ++frame) {
        step();
        frames.push_back(seen);
    }
    ASSERT_EQ(frames.size(), 31u);
    EXPECT_EQ(frames[0], (Rgba{255, 255, 255, frames[0].a}));
    // At 0.125 s: white under black at 8/15 opacity.
    const int halfDark = 255 - 255 * 8 / 15;
    EXPECT_NEAR(frames[8].r, halfDark, 3);
    EXPECT_NEAR(frames[8].g, halfDark, 3);
    for (int channel : {frames[15].r, frames[15].g, frames[15].b})
        EXPECT_LE(channel, 2) << "black at 0.25 s";
    for (std::size_t k = 16; k < frames.size(); ++k) {
        EXPECT_LE(frames[k].g, 2) << "only the red scene shows after the swap, frame " << k;
        EXPECT_GE(frames[k].r, frames[k - 1].r) << "the black layer only fades out, frame " << k;
    }
    EXPECT_GE(frames[30].r, 253) << "red at 0.5 s";

    // The hand-over comes the tick after the fade's last step.
    for (int frame = 0; frame < 2 && director->getRunningScene() != incoming; ++frame)
        step();
    EXPECT_EQ(director->getRunningScene(), incoming);
    EXPECT_THAT(log, ElementsAre("transition:destroyed"));
    EXPECT_TRUE(director->getEventDispatcher()->isEnabled());
    step();
    EXPECT_EQ(seen, (Rgba{255, 0, 0, seen.a}));
}

TEST_F(TransitionFadeTest, ScenesEnterAndLeaveAtTheStartAndTheEndOfTheFade)
{
    auto* out = testing_support::RecordingScene::create(&log, "out");
    director->runWithScene(out);
    step();
    auto* in = testing_support::RecordingScene::create(&log, "in");
    director->replaceScene(TransitionFade::create(0.5f, in, Color3B::BLACK));
    const auto lifecycle = [this] {
        Log calls;
        for (const std::string& line : log)
            if (line.find(":visit") == std::string::npos && line.find(":render") == std::string::npos)
                calls.push_back(line);
        return calls;
    };
    log.clear();
    step();
    EXPECT_THAT(lifecycle(), ElementsAre("out:exitStart", "in:enter"));
    log.clear();
    while (director->getRunningScene() != in)
        step();
    EXPECT_THAT(lifecycle(), ElementsAre("out:exit", "in:enterDone", "out:cleanup", "out:destroyed"));
}

TEST_F(TransitionFadeTest, EndingTheEngineMidFadeFreesTheFade)
{
    ASSERT_NO_FATAL_FAILURE(fadeFromWhiteToRedFiveFramesIn());
    testing_support::purgeDirector(); // the window closed while the colour layer still fades
    EXPECT_THAT(log, testing::IsSupersetOf({"transition:destroyed", "colour layer:destroyed"}));
}

TEST_F(TransitionFadeTest, AFadeReplacedMidWayStopsItsColourLayer)
{
    ASSERT_NO_FATAL_FAILURE(fadeFromWhiteToRedFiveFramesIn());

    // Another screen takes over before the fade is done: its colour layer
    // must not go on fading and call back into the transition, now gone.
    Scene* other = colouredScene(Color4B::BLUE);
    director->replaceScene(other);
    for (int frame = 0; frame < 60; ++frame)
        step();
    EXPECT_EQ(director->getRunningScene(), other);
    EXPECT_THAT(log, testing::IsSupersetOf({"transition:destroyed", "colour layer:destroyed"}));
    EXPECT_EQ(seen, (Rgba{0, 0, 255, seen.a}));
}

TEST_F(TransitionFadeTest, RunAsTheFirstSceneItFadesFromAnEmptyScene)
{
    Scene* incoming = colouredScene(Color4B::RED);
    TransitionFade* fade = TransitionFade::create(0.5f, incoming, Color3B::BLACK);
    ASSERT_NE(fade, nullptr);
    ASSERT_NE(fade->getOutScene(), nullptr);
    EXPECT_EQ(fade->getOutScene()->getChildrenCount(), 0u);
    director->runWithScene(fade);
    for (int frame = 0; frame < 40 && director->getRunningScene() != incoming; ++frame)
        step();
    EXPECT_EQ(director->getRunningScene(), incoming);
    EXPECT_TRUE(incoming->isRunning());
    step();
    EXPECT_EQ(seen, (Rgba{255, 0, 0, seen.a}));
}

TEST_F(TransitionFadeTest, AFadeStartedByAMenuItemReleasesTheMenusScene)
{
    director->applyProjection(Director::Projection::TWO_D);
    Scene* menuScene = Scene::create();
    watch(menuScene, "menu scene:destroyed");
    Scene* next = Scene::create();
    next->retain();
    engine::MenuItem* item = engine::MenuItem::create([next](engine::Ref*) {
        Director::getInstance()->replaceScene(TransitionFade::create(0.5f, next, Color3B::BLACK));
    });
    item->setContentSize(engine::Size(100, 100));
    engine::Menu* menu = engine::Menu::createWithItems({item});
    menuScene->addChild(menu);
    director->runWithScene(menuScene);
    step();

    engine::Touch touch;
    touch.setTouchInfo(0, WIDTH / 2, HEIGHT / 2); // the menu's origin: the item's centre
    for (auto code : {engine::EventTouch::EventCode::BEGAN, engine::EventTouch::EventCode::ENDED}) {
        engine::EventTouch event;
        event.setEventCode(code);
        event.setTouches({&touch});
        director->getEventDispatcher()->dispatchEvent(&event);
    }
    for (int frame = 0; frame < 40 && director->getRunningScene() != next; ++frame)
        step();
    EXPECT_EQ(director->getRunningScene(), next);
    EXPECT_THAT(log, ElementsAre("menu scene:destroyed"));
    next->release();
}

// ---- real input during the fade -------------------------------------------------

/// Counts the key events GLFW hands to the view, then passes them on: a key
/// sent after a click tells that the click has been handled too.
GLFWkeyfun viewKeyCallback = nullptr;
int keyEventsSeen = 0;
void countKeyEvent(GLFWwindow* window, int key, int scanCode, int action, int modifiers)
{
    ++keyEventsSeen;
    viewKeyCallback(window, key, scanCode, action, modifiers);
}

class TransitionFadeInputTest : public TransitionFadeTest {
protected:
    void SetUp() override
    {
        TransitionFadeTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        viewKeyCallback = glfwSetKeyCallback(view->getWindow(), countKeyEvent);
        ASSERT_NO_FATAL_FAILURE(input.open(view, "director test"));
    }

    void TearDown() override
    {
        input.close();
        TransitionFadeTest::TearDown();
    }

    /// Click the window's centre and press and release Backspace, then poll
    /// until the key's release has reached the view.
    void clickAndPressBackspace()
    {
        const int expected = keyEventsSeen + 2;
        input.xdotool("mousemove --window %w 256 160 mousedown 1 mouseup 1 key --window %w BackSpace");
        ASSERT_TRUE(input.pollUntil([expected] { return keyEventsSeen >= expected; })) << "the key never arrived";
    }

    testing_support::WindowInput input;
};

TEST_F(TransitionFadeInputTest, ClicksAndKeysDuringTheFadeReachNoListener)
{
    director->runWithScene(Scene::create());
    step();
    Scene* incoming = Scene::create();
    director->replaceScene(TransitionFade::create(0.5f, incoming, Color3B::BLACK));
    step();
    clickAndPressBackspace();
    EXPECT_TRUE(input.recorder().lines.empty()) << input.recorder().lines.front();

    while (director->getRunningScene() != incoming)
        step();
    clickAndPressBackspace();
    EXPECT_EQ(input.recorder().linesStartingWith("began").size(), 1u);
    EXPECT_EQ(input.recorder().linesStartingWith("mouse up").size(), 1u);
    EXPECT_EQ(input.recorder().linesStartingWith("key pressed").size(), 1u);
    EXPECT_EQ(input.recorder().linesStartingWith("key released").size(), 1u);
}

} // namespace
