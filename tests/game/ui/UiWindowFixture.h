#pragma once
/// The game widgets' window tests: the Director's test window (512 × 320,
/// one design point a pixel) running a scene, the game's sprite sheet and
/// sounds, real pointer input through xdotool, and the sounds played.
///
/// Window pixels count from the top left, GL points from the bottom left:
/// `pixelOf` turns a node's point into the pixel to move the pointer to.

#include "engine/widgets/WidgetWindowFixture.h"
#include "support/GameAssets.h"
#include "support/PlayedSounds.h"

#include "engine/core/Node.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

namespace testing_support {

class UiWindowFixture : public WidgetWindowFixture {
protected:
    void SetUp() override
    {
        WidgetWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The game's design resolution gives the view its viewport and scale.
        view->setDesignResolutionSize(WIDTH, HEIGHT, engine::GLViewProtocol::ResolutionPolicy::FIXED_HEIGHT);
        director->applyProjection(engine::Director::Projection::TWO_D);
        ASSERT_TRUE(loadGameSpriteSheet());
        sounds = std::make_unique<PlayedSounds>(
            std::initializer_list<const char*>{"se_select.dat", "se_unselect.dat", "se_activate.dat"});
        ASSERT_TRUE(sounds->isReady()) << "no sound device: run with ALSOFT_DRIVERS=null";
        // The pointer starts where the last test left it: away from every
        // widget, through a second place so that the last move always happens.
        xdotool("mousemove --window %w 3 3");
        hover(2, 2);
    }

    /// The window pixel (x right, y down) over `point` of `node`.
    static std::pair<int, int> pixelOf(const engine::Node* node, const engine::Point& point)
    {
        const engine::Point world = node->convertToWorldSpace(point);
        return {static_cast<int>(world.x + 0.5f), static_cast<int>(HEIGHT - world.y + 0.5f)};
    }
    /// The pixel over the middle of `node`.
    static std::pair<int, int> centreOf(const engine::Node* node)
    {
        const engine::Size& size = node->getContentSize();
        return pixelOf(node, engine::Point(size.width / 2, size.height / 2));
    }

    void TearDown() override
    {
        // A failed case must not leave the display's button held for the next one.
        if (_buttonHeld)
            xdotool("mouseup 1");
        WidgetWindowFixture::TearDown();
    }

    /// Move the pointer to window pixel (x, y) and poll until the window has
    /// reported the move there.
    void hover(int x, int y)
    {
        const std::string expected = "mouse move " + InputRecorder::point(x, HEIGHT - y);
        xdotool("mousemove --window %w " + std::to_string(x) + " " + std::to_string(y));
        pollUntil([&] {
            const std::vector<std::string> moves = recorder->linesStartingWith("mouse move");
            return !moves.empty() && moves.back() == expected;
        }, expected);
    }
    void hover(std::pair<int, int> pixel) { hover(pixel.first, pixel.second); }

    /// Move to the pixel and press the left button; polls until the press
    /// (and the touch it starts, which a menu may swallow) has been handled.
    void buttonDown(std::pair<int, int> pixel)
    {
        hover(pixel);
        _buttonHeld = true;
        sendAndWait("mousedown 1", "mouse down 0");
    }
    void buttonUp()
    {
        _buttonHeld = false;
        sendAndWait("mouseup 1", "mouse up 0");
    }
    /// A left click at the pixel, the pointer moved there first (as a hand would).
    void click(std::pair<int, int> pixel)
    {
        buttonDown(pixel);
        buttonUp();
    }

    /// xdotool `arguments`, then poll until one more line starting with
    /// `line` has been recorded (the touch a mouse event brings comes first).
    void sendAndWait(const std::string& arguments, const std::string& line)
    {
        const std::size_t before = recorder->linesStartingWith(line).size();
        xdotool(arguments);
        pollUntil([&] { return recorder->linesStartingWith(line).size() > before; }, line);
    }

    std::unique_ptr<PlayedSounds> sounds;

private:

    void pollUntil(const std::function<bool()>& arrived, const std::string& what)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!arrived() && std::chrono::steady_clock::now() < deadline) {
            view->pollEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(arrived()) << "no " << what << "; mouse lines: "
                               << testing::PrintToString(recorder->linesStartingWith("mouse"));
    }

    bool _buttonHeld = false;
};

} // namespace testing_support
