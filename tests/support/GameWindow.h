#pragma once
/// The running game's window as a test drives it: xdotool clicks, drags and
/// keys at design points, and grabs of what the window shows.
///
/// Get one from `GameSession::waitForWindow`. Input goes through the real X
/// server of the test's own display.
///
/// Usage:
/// \code
/// testing_support::GameWindow& window = session.waitForWindow();
/// window.click(256, 160);                        // design point, origin bottom left
/// window.key("Escape");
/// testing_support::WindowImage shot = window.waitForImage(
///     [](const testing_support::WindowImage& image) { return image.atDesign(10, 10).r > 200; }, 10);
/// \endcode

#include "support/WindowImage.h"

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

class X11Display;

class GameWindow {
public:
    /// The window `id` on `display` (which must outlive this); xdotool's output goes to `logPath`.
    GameWindow(X11Display& display, unsigned long id, std::string logPath);

    unsigned long id() const { return _id; }

    /// Raise the window and give it the keyboard focus, whatever else the display shows.
    bool focus();

    /// Move the pointer to design point (x, y) with no button held.
    bool moveTo(float x, float y);

    /// Press and release the left button at design point (x, y); false when xdotool failed.
    bool click(float x, float y);

    /// Press the left button at design point `from`, move in `steps` even steps
    /// to `to` and release there; false when xdotool failed.
    bool drag(float fromX, float fromY, float toX, float toY, int steps = 8);

    /// Press and release the key `name` (an X key name such as "Escape" or "BackSpace").
    bool key(const std::string& name);

    /// What the window shows now.
    WindowImage grab();

    /// Grab until `ready` accepts the image or `seconds` have passed; the last grab.
    WindowImage waitForImage(const std::function<bool(const WindowImage&)>& ready, double seconds);

    /// The way through the splash to the screen after it, which `after`
    /// knows: grab until either shows, click the splash away at the screen's
    /// middle when it is the one, and grab until `after` accepts. The last
    /// grab, which `after` rejects when a wait ran out of `seconds`.
    WindowImage waitPastSplash(const std::function<bool(const WindowImage&)>& splash,
                               const std::function<bool(const WindowImage&)>& after, double seconds);

private:
    /// Run xdotool with `arguments`; whether it ended with success.
    bool xdotool(const std::vector<std::string>& arguments);

    /// "mousemove --window W X Y" to the window pixel of design point (x, y).
    void appendMove(std::vector<std::string>& arguments, float x, float y) const;

    X11Display& _display;
    unsigned long _id;
    std::string _logPath;
};

} // namespace testing_support
