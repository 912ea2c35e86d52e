// The title, quest-list and play screens in the game's own 1024 × 640 window
// (two pixels a design point, the sheet and the font page filtered as the
// game filters them) show the same picture, pixel for pixel, as when the main
// menu drew its black under the scrolling background and the background's
// tiles were blended: the tiles are opaque and cover the whole window, so the
// frames now leave both out.

#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/core/events/EventCustom.h"
#include "engine/core/events/EventDispatcher.h"
#include "engine/core/events/EventListenerCustom.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/GLView.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "game/DesignResolution.h"
#include "game/screens/MainMenuScene.h"
#include "game/screens/PlayScene.h"
#include "game/ui/ExLoopLayer.h"
#include "support/DirectorTestSupport.h"
#include "support/DisplayInputLock.h"
#include "support/FrameLook.h"
#include "support/GLTestContext.h"
#include "support/GameAssets.h"
#include "support/TempFolder.h"
#include "support/TestView.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using testing_support::Rgba;

constexpr int WINDOW_WIDTH = 1024;
constexpr int WINDOW_HEIGHT = 640;

class ScreenPictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A new window takes the focus: not while another test drives real input.
        ASSERT_TRUE(inputLock.isHeld());
        useTemporaryProfile();
        view = testing_support::openTestView("screen pictures", WINDOW_WIDTH, WINDOW_HEIGHT);
        ASSERT_NE(view, nullptr) << "no window: is a display set?";
        director = engine::Director::getInstance();
        director->attachView(view);
        const DesignResolution design = DesignResolution::forFrame(view->getFrameSize());
        view->setDesignResolutionSize(design.size.width, design.size.height, design.policy);
        ASSERT_TRUE(testing_support::loadGameSpriteSheet());
        for (const char* name : {"sprites.dat", "kana_0.dat"}) {
            engine::Texture2D* texture = director->getTextureCache()->addImageFromPath(name);
            ASSERT_NE(texture, nullptr) << name;
            texture->setAliasTexParameters();
        }
    }

    void TearDown() override { testing_support::purgeDirector(); }

    /// The play screen saves its stage's start through the process's one save
    /// store: its folder is a temporary one, kept as long as the store.
    static void useTemporaryProfile()
    {
        static testing_support::TempFolder* profile = nullptr;
        if (profile)
            return;
        profile = new testing_support::TempFolder();
        setenv("XDG_DATA_HOME", profile->path().c_str(), 1);
    }

    /// Run `screen` in a new scene and its first frames.
    void show(engine::Layer* screen)
    {
        ASSERT_NE(screen, nullptr);
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(screen);
        director->runWithScene(scene);
        frames(2);
    }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            clock.advanceSeconds(1.0 / 60.0);
            director->runFrame();
        }
    }

    /// Frames until `seconds` of game time have passed since the screen was shown.
    void runUntil(double seconds)
    {
        while (_elapsedFrames < static_cast<int>(seconds * 60.0 + 0.5)) {
            frames(1);
            ++_elapsedFrames;
        }
    }

    /// One more Director frame with the clock standing still (nothing moves),
    /// read from the back buffer once everything is drawn, before the swap.
    std::vector<Rgba> stillFrame()
    {
        std::vector<Rgba> pixels(static_cast<std::size_t>(WINDOW_WIDTH) * WINDOW_HEIGHT);
        engine::EventDispatcher* dispatcher = director->getEventDispatcher();
        auto* listener = engine::EventListenerCustom::create(engine::Director::EVENT_AFTER_DRAW, [&](engine::EventCustom*) {
            glReadBuffer(GL_BACK);
            glReadPixels(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        });
        dispatcher->addEventListenerWithFixedPriority(listener, 1);
        director->runFrame();
        dispatcher->removeEventListener(listener);
        return pixels;
    }

    /// Pixels that differ, and where the first one lies.
    static int differingPixels(const std::vector<Rgba>& a, const std::vector<Rgba>& b, std::string& first)
    {
        int count = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] == b[i])
                continue;
            if (count++ == 0)
                first = "(" + std::to_string(i % WINDOW_WIDTH) + ", " + std::to_string(i / WINDOW_WIDTH) + ")";
        }
        return count;
    }

    /// The screen's scrolling background.
    static ExLoopLayer* backgroundOf(engine::Node* screen)
    {
        for (engine::Node* child : screen->getChildren())
            if (auto* background = dynamic_cast<ExLoopLayer*>(child))
                return background;
        return nullptr;
    }

    /// What a sprite of the background's frame blends with when nothing sets it.
    static engine::BlendFunc tileBlendByDefault()
    {
        engine::Sprite* tile = engine::Sprite::createWithSpriteFrameName("bg.png");
        return tile ? tile->getBlendFunc() : engine::BlendFunc::NONE;
    }

    testing_support::DisplayInputLock inputLock;
    testing_support::ManualClock clock;
    engine::GLView* view = nullptr;
    engine::Director* director = nullptr;

private:
    int _elapsedFrames = 0;
};

TEST(ScrollingBackgroundTile, HasNoTranslucentTexel)
{
    // What lets the tiles be drawn without blending.
    testing_support::FrameLook tile;
    ASSERT_TRUE(tile.initWithFile(std::string(ZV_BINARY_DIR) + "/assets-plain/frames/bg.png"));
    ASSERT_GT(tile.width(), 0);
    for (int v = 0; v < tile.height(); ++v)
        for (int u = 0; u < tile.width(); ++u)
            ASSERT_EQ(tile.alpha(u, v), 1.0) << "texel (" << u << ", " << v << ")";
}

struct ScreenCase {
    const char* name;
    std::function<engine::Layer*()> make;
    /// Whether the screen is the main menu, which drew its own black under the background.
    bool menu;
};

class ScreenPictureCaseTest : public ScreenPictureTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenPictureCaseTest, ShowsThePictureItShowedWithTheMenusBlackAndTheTilesBlended)
{
    engine::Layer* layer = GetParam().make();
    show(layer);
    ExLoopLayer* background = layer ? backgroundOf(layer) : nullptr;
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getBlendFunc(), engine::BlendFunc::NONE);
    // In the entry, after the background's first wrap across (about 2 s), and
    // after its first wrap up (about 4 s) with every entry over.
    for (double moment : {0.5, 2.5, 4.5}) {
        SCOPED_TRACE(moment);
        runUntil(moment);
        const std::vector<Rgba> cut = stillFrame();

        // The way it was drawn before: the menu's own black first, the tiles blended.
        engine::LayerColor* black = nullptr;
        if (GetParam().menu) {
            black = engine::LayerColor::createWithColor(engine::Color4B(0, 0, 0, 255));
            layer->addChildWithZOrder(black, -1);
        }
        background->setBlendFunc(tileBlendByDefault());
        const std::vector<Rgba> before = stillFrame();
        if (black)
            black->removeFromParent();
        background->setBlendFunc(engine::BlendFunc::NONE);

        std::string first;
        EXPECT_EQ(differingPixels(cut, before, first), 0) << "the first at " << first;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenPictureCaseTest,
    ::testing::Values(ScreenCase{"Title", [] { return MainMenuScene::create(MainMenuScene::TITLE); }, true},
                      ScreenCase{"QuestList", [] { return MainMenuScene::create(MainMenuScene::QUEST); }, true},
                      ScreenCase{"Play", [] { return PlayScene::create(0); }, false}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

} // namespace
