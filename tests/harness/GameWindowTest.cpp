/*
 * Drives a real GLFW window through GameWindow and checks both directions: input sent to the
 * window arrives at the expected pixels, and colours drawn in it come back in grabs. The fixture
 * opens the recording window, finds it by its title on the X display and focuses it before each
 * test. Input arrives only while the test polls, so each check of recorded events first waits with
 * pollUntil for the last one expected.
 */
#include "support/GameWindow.h"

#include "support/TempFolder.h"
#include "support/X11Display.h"

#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing_support::Rgba;

const char TITLE[] = "GameWindow test";
// How long the window, its input and its pictures may take to come: a busy
// machine runs xdotool and the server slowly; an idle one takes a moment.
constexpr double WAIT_SECONDS = 60.0;

/// A plain GLFW window of the game's size that writes down the input it gets:
/// "down 20,600", "move 40,600", "up 200,600", "key 256". Like the engine's
/// view, it takes button positions from the last pointer move, since asking
/// the server gives where the pointer is now, not where it was pressed.
class RecordingWindow {
public:
    RecordingWindow()
    {
        // Failure here or in glfwCreateWindow leaves _window null, which isOpen reports; a
        // constructor has no other result to give.
        if (!glfwInit())
            return;
        glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
        _window = glfwCreateWindow(1024, 640, TITLE, nullptr, nullptr);
        if (!_window)
            return;
        // GLFW takes plain function pointers, so the callbacks below cannot capture this; they
        // find the recorder through this pointer, which must stay valid as long as the window.
        glfwSetWindowUserPointer(_window, this);
        glfwSetMouseButtonCallback(_window, [](GLFWwindow* window, int, int action, int) {
            self(window)->record(action == GLFW_PRESS ? "down" : "up");
        });
        glfwSetCursorPosCallback(_window, [](GLFWwindow* window, double x, double y) {
            self(window)->_x = int(x);
            self(window)->_y = int(y);
            self(window)->record("move");
        });
        glfwSetKeyCallback(_window, [](GLFWwindow* window, int key, int, int action, int) {
            if (action == GLFW_PRESS)
                self(window)->events.push_back("key " + std::to_string(key));
        });
        // The OpenGL calls in fill act on the current context, so it is bound here once for the
        // thread that runs the tests.
        glfwMakeContextCurrent(_window);
    }
    ~RecordingWindow()
    {
        if (_window)
            glfwDestroyWindow(_window);
        glfwTerminate();
    }
    // A copy would destroy the same window twice, and the window's user pointer would still name
    // the first object.
    RecordingWindow(const RecordingWindow&) = delete;
    RecordingWindow& operator=(const RecordingWindow&) = delete;

    bool isOpen() const { return _window != nullptr; }

    /// Poll events until `done` holds, for up to `WAIT_SECONDS`.
    bool pollUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(WAIT_SECONDS);
        while (std::chrono::steady_clock::now() < deadline) {
            // The callbacks run inside this call, on this thread, so events needs no lock and is
            // up to date when done is asked.
            glfwPollEvents();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // A prefix is enough: "up" matches "up 20,600" wherever the release came. With no events yet
    // the answer is false.
    bool lastIs(const std::string& prefix) const
    {
        return !events.empty() && events.back().compare(0, prefix.size(), prefix) == 0;
    }

    /// Show `r`, `g`, `b` everywhere.
    void fill(float r, float g, float b)
    {
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glfwSwapBuffers(_window);
    }

    std::vector<std::string> events;

private:
    static RecordingWindow* self(GLFWwindow* window)
    {
        return static_cast<RecordingWindow*>(glfwGetWindowUserPointer(window));
    }

    // Positions come from the last move seen, so a button event before any move would be written
    // at 0,0.
    void record(const char* what)
    {
        events.push_back(std::string(what) + " " + std::to_string(_x) + "," + std::to_string(_y));
    }

    GLFWwindow* _window = nullptr;
    int _x = 0;
    int _y = 0;
};

class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests may use window
        // without a null check.
        ASSERT_TRUE(recorder.isOpen());
        const unsigned long id = display.waitForWindow(TITLE, WAIT_SECONDS);
        ASSERT_NE(id, 0u);
        window = std::make_unique<testing_support::GameWindow>(display, id, folder.file("xdotool.log"));
        ASSERT_TRUE(window->focus());
    }

    /// The events without the pointer moves.
    std::vector<std::string> presses() const
    {
        std::vector<std::string> found;
        for (const std::string& event : recorder.events)
            if (event.compare(0, 4, "move") != 0)
                found.push_back(event);
        return found;
    }

    // Members are destroyed in reverse order: window goes first, then the recorder's GLFW window,
    // while the display and the log's folder still exist.
    testing_support::TempFolder folder;
    testing_support::X11Display display;
    RecordingWindow recorder;
    std::unique_ptr<testing_support::GameWindow> window;
};

TEST_F(GameWindowTest, ClickAndDragLandOnTheDesignPointsPixels)
{
    ASSERT_TRUE(window->click(10, 20));
    ASSERT_TRUE(recorder.pollUntil([this] { return recorder.lastIs("up"); }));
    // Design points are doubled and counted from the bottom: x is 2 * 10 = 20, and y is 640 - 2 *
    // 20 = 600 from the top.
    EXPECT_EQ(presses(), (std::vector<std::string>{"down 20,600", "up 20,600"}));

    recorder.events.clear();
    ASSERT_TRUE(window->moveTo(50, 60));
    ASSERT_TRUE(recorder.pollUntil([this] { return recorder.lastIs("move 100,520"); }));
    EXPECT_TRUE(presses().empty());

    recorder.events.clear();
    ASSERT_TRUE(window->drag(10, 20, 100, 300, 4));
    ASSERT_TRUE(recorder.pollUntil([this] { return recorder.lastIs("up"); }));
    // The drag ends at design (100, 300), so the release is at x = 200 and y = 640 - 600 = 40.
    EXPECT_EQ(presses(), (std::vector<std::string>{"down 20,600", "up 200,40"}));
    // Six events are the press, the release and at least four moves, one for each step asked for.
    EXPECT_GE(recorder.events.size(), 6u) << "the pointer moves in steps while the button is down";
}

TEST_F(GameWindowTest, KeysReachTheFocusedWindow)
{
    ASSERT_TRUE(window->key("Escape"));
    ASSERT_TRUE(window->key("BackSpace"));
    ASSERT_TRUE(recorder.pollUntil([this] { return presses().size() >= 2; }));
    EXPECT_EQ(presses(), (std::vector<std::string>{"key " + std::to_string(GLFW_KEY_ESCAPE),
                                                         "key " + std::to_string(GLFW_KEY_BACKSPACE)}));
}

TEST_F(GameWindowTest, GrabsShowWhatTheWindowDrew)
{
    recorder.fill(1.0f, 0.0f, 0.0f);
    const auto isRed = [](const testing_support::WindowImage& image) {
        return image.atDesign(256, 160) == Rgba{255, 0, 0, 255};
    };
    const testing_support::WindowImage red = window->waitForImage(isRed, WAIT_SECONDS);
    // waitForImage hands back an image rather than a success flag, so the condition is tested
    // again on the result.
    ASSERT_TRUE(isRed(red));
    EXPECT_EQ(red.width(), 1024);
    EXPECT_EQ(red.height(), 640);
    EXPECT_EQ(red.averageOver(0, 0, 512, 320), (Rgba{255, 0, 0, 255}));

    recorder.fill(0.0f, 0.0f, 1.0f);
    // The red picture has no blue in it, so this wait cannot be met by the earlier drawing.
    const testing_support::WindowImage blue = window->waitForImage(
        [](const testing_support::WindowImage& image) { return image.atDesign(10, 10).b == 255; }, WAIT_SECONDS);
    // Red and blue differ by 255 in two channels, far beyond the tolerance of 8, so the whole
    // window must count as different.
    EXPECT_EQ(blue.differingPixels(red, 8), 1024 * 640);
}

} // namespace
