/*
 * Drives a window by starting one xdotool process per input call, and judges what happened from
 * grabs of the window. Pointer methods collect a whole gesture in one argument list, where
 * `appendMove` turns each design point into a window pixel, and `xdotool` runs the list as a
 * single command chain. The waiting methods poll `grab` with the caller's predicate and return the
 * last image whether or not it was accepted, so a caller has to test the result again.
 */
#include "support/GameWindow.h"

#include "support/ChildProcess.h"
#include "support/X11Display.h"

#include <chrono>
#include <thread>
#include <utility>

namespace testing_support {
namespace {
constexpr const char XDOTOOL[] = "/usr/bin/xdotool";
constexpr double XDOTOOL_SECONDS = 30.0;
// The game's design screen, in points.
constexpr float DESIGN_WIDTH = 512, DESIGN_HEIGHT = 320;
} // namespace

GameWindow::GameWindow(X11Display& display, unsigned long id, std::string logPath)
    : _display(display), _id(id), _logPath(std::move(logPath))
{
}

bool GameWindow::focus()
{
    const std::string id = std::to_string(_id);
    return xdotool({"windowraise", id, "windowfocus", id});
}

bool GameWindow::moveTo(float x, float y)
{
    std::vector<std::string> arguments;
    appendMove(arguments, x, y);
    return xdotool(arguments);
}

bool GameWindow::click(float x, float y)
{
    std::vector<std::string> arguments;
    appendMove(arguments, x, y);
    arguments.insert(arguments.end(), {"click", "1"});
    return xdotool(arguments);
}

bool GameWindow::drag(float fromX, float fromY, float toX, float toY, int steps)
{
    std::vector<std::string> arguments;
    appendMove(arguments, fromX, fromY);
    arguments.insert(arguments.end(), {"mousedown", "1"});
    // A step count below 1 becomes 1: the division stays defined and the pointer still reaches the
    // end before the release.
    const int count = steps < 1 ? 1 : steps;
    for (int i = 1; i <= count; ++i) {
        // Starts at 1 because the pointer is already at the start, and ends at exactly 1.0. Eight
        // steps from x 100 to 180 visit 110, 120 and so on up to 180.
        const float t = static_cast<float>(i) / static_cast<float>(count);
        appendMove(arguments, fromX + (toX - fromX) * t, fromY + (toY - fromY) * t);
    }
    arguments.insert(arguments.end(), {"mouseup", "1"});
    return xdotool(arguments);
}

bool GameWindow::key(const std::string& name)
{
    return xdotool({"key", "--window", std::to_string(_id), name});
}

WindowImage GameWindow::grab()
{
    return _display.grab(_id);
}

WindowImage GameWindow::waitForImage(const std::function<bool(const WindowImage&)>& ready, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    WindowImage image = grab();
    // The image is tested before the clock, so even a wait of zero seconds judges one grab.
    while (!ready(image) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        image = grab();
    }
    return image;
}

WindowImage GameWindow::waitPastSplash(const std::function<bool(const WindowImage&)>& splash,
                                       const std::function<bool(const WindowImage&)>& after, double seconds)
{
    // The splash's three seconds may be over by the first grab: a player who
    // comes late sees the screen after it at once.
    const WindowImage first =
        waitForImage([&](const WindowImage& image) { return splash(image) || after(image); }, seconds);
    // An image both predicates accept counts as the later screen and gets no click; one neither
    // accepts means the wait ran out.
    if (!splash(first) || after(first))
        return first;
    click(DESIGN_WIDTH / 2, DESIGN_HEIGHT / 2);
    // This wait gets the full `seconds` again, so the two together can last twice as long.
    return waitForImage(after, seconds);
}

bool GameWindow::xdotool(const std::vector<std::string>& arguments)
{
    ChildProcess tool(XDOTOOL, arguments, {}, _logPath);
    return tool.wait(XDOTOOL_SECONDS) == 0;
}

void GameWindow::appendMove(std::vector<std::string>& arguments, float x, float y) const
{
    const WindowPixel pixel = WindowImage::toWindow(x, y);
    arguments.insert(arguments.end(),
                     {"mousemove", "--window", std::to_string(_id), std::to_string(pixel.x), std::to_string(pixel.y)});
}

} // namespace testing_support
