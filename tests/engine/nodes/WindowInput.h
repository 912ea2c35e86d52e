#pragma once
/// Real X input on the Director's window for the node tests: finds the window
/// by its title, puts it on top with the focus, runs xdotool against it,
/// records what the event dispatcher hands out and polls the view until the
/// events have arrived. The test's display is its own, so no other test's
/// input reaches the window.

#include "../platform/InputRecorder.h"

#include "engine/core/Director.h"
#include "engine/platform/GLView.h"
#include "support/X11Display.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace testing_support {

class WindowInput {
public:
    /// Find the window of `view` titled `title` and focus it; the recorder
    /// listens from here. Check with ASSERT_NO_FATAL_FAILURE.
    void open(engine::GLView* view, const std::string& title)
    {
        _view = view;
        _recorder = std::make_unique<InputRecorder>(engine::Director::getInstance()->getEventDispatcher());
        // Connected only now: while the view's window is open the server has a
        // client, so it is not in the reset that follows its last client leaving.
        _display = std::make_unique<X11Display>();
        ASSERT_TRUE(_display->isOpen()) << "the tests run on a virtual X display";
        _window = _display->waitForWindow(title, 10);
        ASSERT_NE(_window, 0u);
        xdotool("windowraise %w windowfocus %w");
    }

    /// Drop the recorder's listeners; before the Director they belong to goes.
    void close() { _recorder.reset(); }

    /// Run xdotool with `arguments`, in which `%w` stands for the window's id.
    void xdotool(std::string arguments) const
    {
        for (std::size_t at; (at = arguments.find("%w")) != std::string::npos;)
            arguments.replace(at, 2, std::to_string(_window));
        ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
    }

    /// Poll the view's events until `done` holds, for up to 5 seconds.
    bool pollUntil(const std::function<bool()>& done) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            _view->pollEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }

    InputRecorder& recorder() const { return *_recorder; }

private:
    std::unique_ptr<X11Display> _display;
    std::unique_ptr<InputRecorder> _recorder;
    engine::GLView* _view = nullptr;
    unsigned long _window = 0;
};

} // namespace testing_support
