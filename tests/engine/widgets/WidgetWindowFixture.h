#pragma once
/// The scroll and table tests' window: the Director's running test window
/// (see DirectorSceneFixture) with real pointer input through xdotool, touches
/// through the view's touch table, and pixels read back before the buffer swap.

#include "support/DirectorSceneFixture.h"
#include "engine/platform/InputRecorder.h"

#include "engine/base/Color4B.h"
#include "engine/core/Director.h"
#include "engine/core/events/EventListenerCustom.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/platform/GLView.h"
#include "support/PixelReader.h"
#include "support/X11Display.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

/// The Director's test window (512 × 320), running a scene.
class WidgetWindowFixture : public DirectorSceneFixture {
protected:
    void SetUp() override
    {
        DirectorSceneFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Opened once the window holds the server, which then accepts clients.
        display = std::make_unique<X11Display>();
        ASSERT_TRUE(display->isOpen()) << "the tests run on a virtual X display";
        window = display->waitForWindow("director test", 10);
        ASSERT_NE(window, 0u);
        xdotool("windowraise %w windowfocus %w");
        recorder = std::make_unique<InputRecorder>(director->getEventDispatcher());
    }

    void TearDown() override
    {
        // A failed case must not leave the display's button held for the next one.
        if (_pressed)
            xdotool("mouseup 1");
        recorder.reset();
        DirectorSceneFixture::TearDown();
    }

    /// Run xdotool against the window (`%w` in `arguments` is its id).
    void xdotool(std::string arguments) const
    {
        for (std::size_t at; (at = arguments.find("%w")) != std::string::npos;)
            arguments.replace(at, 2, std::to_string(window));
        ASSERT_EQ(std::system(("LC_ALL=C.UTF-8 xdotool " + arguments).c_str()), 0) << arguments;
    }

    /// xdotool `arguments`, then poll the window until `touchEvents` more
    /// touch events have been dispatched, so each step is handled before the next.
    void pointer(const std::string& arguments, std::size_t touchEvents = 1)
    {
        const std::size_t wanted = touchLines() + touchEvents;
        xdotool(arguments);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (touchLines() < wanted && std::chrono::steady_clock::now() < deadline) {
            view->pollEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(touchLines(), wanted) << "no touch from: " << arguments;
    }

    /// Press, move and release the left button at window pixels (y down).
    void press(int x, int y)
    {
        _pressed = true;
        pointer(move(x, y) + " mousedown 1");
    }
    void dragTo(int x, int y) { pointer(move(x, y)); }
    void release()
    {
        _pressed = false;
        pointer("mouseup 1");
    }

    /// A touch with platform id `id`; the touch table belongs to the process,
    /// so every touch begun must also end.
    ///
    /// A touch with platform id `id` at frame pixel (x, y), y down, through the touch table.
    void touchBegin(intptr_t id, float x, float y) { view->handleTouchesBegin(1, &id, &x, &y); }
    void touchMove(intptr_t id, float x, float y) { view->handleTouchesMove(1, &id, &x, &y); }
    void touchEnd(intptr_t id, float x, float y) { view->handleTouchesEnd(1, &id, &x, &y); }
    void touchCancel(intptr_t id, float x, float y) { view->handleTouchesCancel(1, &id, &x, &y); }

    /// Run one frame and read `points` (GL pixels, from the bottom left) of
    /// its picture before the swap; `afterDraw` also runs then.
    std::vector<Rgba> drawAndRead(const std::vector<std::pair<int, int>>& points,
                                  const std::function<void()>& afterDraw = {})
    {
        std::vector<Rgba> pixels;
        auto* listener = engine::EventListenerCustom::create(engine::Director::EVENT_AFTER_DRAW,
                                                             [&](engine::EventCustom*) {
                                                                 for (auto [x, y] : points)
                                                                     pixels.push_back(PixelReader::at(x, y));
                                                                 if (afterDraw)
                                                                     afterDraw();
                                                             });
        director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
        frames(1);
        director->getEventDispatcher()->removeEventListener(listener);
        return pixels;
    }

    /// A rectangle of `color` at `origin` (lower-left) under `parent`.
    static engine::LayerColor* addPatch(engine::Node* parent, const engine::Color4B& color, float x, float y,
                                        float width, float height, int z = 0)
    {
        engine::LayerColor* patch = engine::LayerColor::createWithColor(color);
        patch->setContentSize(engine::Size(width, height));
        patch->setPosition(engine::Point(x, y));
        parent->addChildWithZOrder(patch, z);
        return patch;
    }

    std::unique_ptr<X11Display> display;
    std::unique_ptr<InputRecorder> recorder;
    unsigned long window = 0;

private:
    bool _pressed = false;

    static std::string move(int x, int y)
    {
        return "mousemove --window %w " + std::to_string(x) + " " + std::to_string(y);
    }

    std::size_t touchLines() const
    {
        std::size_t count = 0;
        for (const std::string& line : recorder->lines)
            count += line.rfind("mouse", 0) != 0 && line.rfind("key", 0) != 0 && line.rfind("text", 0) != 0;
        return count;
    }
};

} // namespace testing_support
