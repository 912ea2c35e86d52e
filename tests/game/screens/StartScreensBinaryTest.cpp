// The splash and the main menu as the real game shows them, driven with real
// X input and read back from screenshots.
#include "support/FrameLook.h"
#include "support/GameSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

using testing_support::FrameLook;
using testing_support::GameSession;
using testing_support::GameWindow;
using testing_support::WindowImage;

constexpr double WAIT_SECONDS = 30.0;
// A step of the game's clock: the sharp logo shows for 0.55 s before the fade.
constexpr double CLOCK_STEP_SECONDS = 0.05;
// The splash and its fade take 3.5 s of the game's time; ample room for the launch's first frames.
constexpr int SPLASH_STEPS = 200;
// The logo is plain from 2.45 s, the fade begins at 3.0 s: grabs a step apart
// see it sharp for most of that (a grab may show the frame before its step).
constexpr double SHARP_SECONDS = 0.4;
// Far into the splash's three seconds, and short of them.
constexpr double INTO_THE_SPLASH_SECONDS = 1.0;

const std::string FRAMES = std::string(ZV_BINARY_DIR) + "/assets-plain/frames/";

bool isWhite(const testing_support::Rgba& pixel)
{
    return pixel.r > 240 && pixel.g > 240 && pixel.b > 240;
}

/// Colour steps between neighbouring window pixels across the logo's middle
/// rows: a handful for the coarse mosaic, many for the plain logo.
int logoDetail(const WindowImage& image)
{
    int steps = 0;
    for (float y : {150.0f, 160.0f, 170.0f}) {
        const int row = WindowImage::toWindow(0, y).y;
        for (int x = WindowImage::toWindow(130, y).x; x < WindowImage::toWindow(382, y).x; ++x) {
            const testing_support::Rgba a = image.at(x, row), b = image.at(x + 1, row);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60)
                ++steps;
        }
    }
    return steps;
}

constexpr int COARSE_DETAIL = 40;
constexpr int SHARP_DETAIL = 120;

bool showsSplash(const WindowImage& image)
{
    return !image.isEmpty() && isWhite(image.atDesign(4, 4));
}

/// The menu's tiled background (dark, greener than red) fills the corner.
bool showsMenu(const WindowImage& image)
{
    const testing_support::Rgba corner = image.atDesign(4, 316);
    return !image.isEmpty() && !isWhite(corner) && corner.g > corner.r && corner.g > 40;
}

/// How far the region around design point (x, y) differs from the background at its left.
int contrast(const WindowImage& image, float x, float y)
{
    const testing_support::Rgba here = image.averageOver(x - 16, y - 8, 32, 16);
    const testing_support::Rgba ground = image.averageOver(8, y - 8, 32, 16);
    return std::abs(here.r - ground.r) + std::abs(here.g - ground.g) + std::abs(here.b - ground.b);
}

/// The heroine shows near design point (x, y).
bool heroineAt(const WindowImage& image, float x, float y)
{
    return contrast(image, x, y) > 60;
}

/// Whether `look` shows upright, texel for texel, within a point of design
/// point (x, y) (a sprite's edges fall between window pixels): a button that
/// still flies in or spins does not.
bool standsAt(const FrameLook& look, const WindowImage& image, float x, float y)
{
    for (float dx = -1.0f; dx <= 1.0f; dx += 0.5f)
        for (float dy = -1.0f; dy <= 1.0f; dy += 0.5f)
            if (look.texelDistanceAt(image, x + dx, y + dy) < FrameLook::SHOWN_TOLERANCE)
                return true;
    return false;
}

class StartScreensBinaryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(quitButton.initWithFile(FRAMES + "btn_end_up.png")); }

    GameWindow& start()
    {
        EXPECT_TRUE(session.start());
        GameWindow& window = session.waitForWindow();
        EXPECT_NE(window.id(), 0u) << session.log();
        return window;
    }

    /// The title, after the splash has been clicked away and the menu's entry skipped.
    WindowImage reachTitle(GameWindow& window)
    {
        EXPECT_TRUE(showsMenu(window.waitPastSplash(showsSplash, showsMenu, WAIT_SECONDS))) << session.log();
        window.click(150, 150);
        return window.waitForImage(
            [](const WindowImage& image) { return showsMenu(image) && contrast(image, 256, 220) > 60; },
            WAIT_SECONDS);
    }

    GameSession session;
    FrameLook quitButton;
};

// The game's clock is stepped, so every moment of the splash comes to a grab.
TEST_F(StartScreensBinaryTest, TheSplashSharpensThenFadesToTheTitle)
{
    session.stepClock();
    GameWindow& window = start();
    WindowImage first;
    int sharpSteps = 0;
    WindowImage image;
    for (int step = 0; step < SPLASH_STEPS && !showsMenu(image); ++step) {
        ASSERT_TRUE(session.advanceClock(CLOCK_STEP_SECONDS)) << "step " << step << "\n" << session.log();
        image = window.grab();
        if (showsSplash(image) && first.isEmpty())
            first = image;
        sharpSteps += showsSplash(image) && logoDetail(image) > SHARP_DETAIL;
    }
    ASSERT_FALSE(first.isEmpty()) << session.log();
    EXPECT_LT(logoDetail(first), COARSE_DETAIL) << "the logo starts as a coarse mosaic";
    EXPECT_GE(sharpSteps * CLOCK_STEP_SECONDS, SHARP_SECONDS) << "the plain logo shows before the fade";
    session.runClock();
    const WindowImage title = window.waitForImage(showsMenu, WAIT_SECONDS);
    EXPECT_TRUE(showsMenu(title)) << session.log();
    EXPECT_TRUE(heroineAt(window.waitForImage([](const WindowImage& i) { return heroineAt(i, 256, 128); },
                                              WAIT_SECONDS),
                          256, 128))
        << "the heroine in the middle";
    EXPECT_EQ(session.stop(), 0) << session.log();
}

// The game's clock stands a second into the splash while the close is asked for.
TEST_F(StartScreensBinaryTest, ClosingTheWindowDuringTheSplashEndsCleanly)
{
    session.stepClock();
    GameWindow& window = start();
    ASSERT_TRUE(session.advanceClock(INTO_THE_SPLASH_SECONDS)) << session.log();
    ASSERT_TRUE(showsSplash(window.waitForImage(showsSplash, WAIT_SECONDS))) << session.log();
    EXPECT_EQ(session.stop(), 0) << session.log();
}

TEST_F(StartScreensBinaryTest, TheQuestButtonShowsTheQuestModeAndBackspaceReturns)
{
    GameWindow& window = start();
    ASSERT_TRUE(showsMenu(reachTitle(window))) << session.log();
    const float questX = 512 - 32, questY = 126;
    // The mode buttons keep their own entry: wait until the quest button has landed.
    window.waitForImage([&](const WindowImage& image) { return contrast(image, questX, questY) > 60; }, WAIT_SECONDS);
    window.click(questX, questY);
    const WindowImage quest = window.waitForImage(
        [](const WindowImage& image) { return heroineAt(image, 512 - 80, 320 - 80) && !heroineAt(image, 256, 128); },
        WAIT_SECONDS);
    EXPECT_TRUE(heroineAt(quest, 512 - 80, 320 - 80)) << "the heroine in the upper right corner";
    EXPECT_FALSE(heroineAt(quest, 256, 128));

    window.key("BackSpace");
    const WindowImage title = window.waitForImage(
        [](const WindowImage& image) { return heroineAt(image, 256, 128) && contrast(image, 256, 220) > 60; },
        WAIT_SECONDS);
    EXPECT_TRUE(heroineAt(title, 256, 128)) << "back on the title";
    window.key("BackSpace");
    EXPECT_EQ(session.waitForExit(), 0) << "Backspace on the title quits\n" << session.log();
}

TEST_F(StartScreensBinaryTest, TheQuitButtonEndsTheGame)
{
    GameWindow& window = start();
    ASSERT_TRUE(showsMenu(reachTitle(window))) << session.log();
    const float quitX = 32, quitY = 32;
    const auto inPlace = [&](const WindowImage& image) { return standsAt(quitButton, image, quitX, quitY); };
    ASSERT_TRUE(inPlace(window.waitForImage(inPlace, WAIT_SECONDS))) << "the quit button in place\n" << session.log();
    window.click(quitX, quitY);
    EXPECT_EQ(session.waitForExit(), 0) << session.log();
}

} // namespace
