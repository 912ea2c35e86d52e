#include "engine/platform/GLView.h"

#include "InputRecorder.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/PoolManager.h"
#include "engine/core/Director.h"
#include "engine/platform/ViewGraphics.h"
#include "support/ChildProcess.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/X11Display.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

using Policy = engine::GLViewProtocol::ResolutionPolicy;

const std::string TITLE = "GLView test \u3042";

using testing_support::LogCapture;

/// A real window on the test display; input arrives through real X events.
class GLViewTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (view)
            view->release();
    }

    /// Open the 1024 × 640 view at `zoom` and find its X window; the test then
    /// holds the one reference.
    void open(float zoom = 1.0f)
    {
        ASSERT_TRUE(display.isOpen()) << "the tests run on a virtual X display";
        // The Director hands the view its graphics.
        engine::Director::getInstance();
        LogCapture log;
        view = engine::GLView::createWithRect(TITLE, engine::Rect(0, 0, 1024, 640), zoom);
        ASSERT_NE(view, nullptr);
        view->retain();
        view->setEventDispatcher(recorder.dispatcher());
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        startLog = log.lines;
        window = display.waitForWindow(TITLE, 10);
        ASSERT_NE(window, 0u);
        // On top and focused, whatever other windows the display shows.
        xdotool("windowraise %w windowfocus %w");
    }

    /// Run xdotool against the view's window (`%w` in `arguments` is its id).
    void xdotool(std::string arguments) const
    {
        for (size_t at; (at = arguments.find("%w")) != std::string::npos;)
            arguments.replace(at, 2, std::to_string(window));
        ASSERT_EQ(std::system(("LC_ALL=C.UTF-8 xdotool " + arguments).c_str()), 0) << arguments;
    }

    /// The callback GLFW holds for the view's window, read through its setter.
    template <class Callback>
    Callback installedCallback(Callback (*set)(GLFWwindow*, Callback)) const
    {
        Callback callback = set(view->getWindow(), nullptr);
        set(view->getWindow(), callback);
        return callback;
    }

    /// Poll the view's events until `done` holds, for up to 5 seconds.
    bool pollUntil(const std::function<bool()>& done) const
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            view->pollEvents();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    /// Poll until the recorder has a line equal to `line`.
    bool pollForLine(const std::string& line) const
    {
        return pollUntil([this, &line] {
            return std::find(recorder.lines.begin(), recorder.lines.end(), line) != recorder.lines.end();
        });
    }

    testing_support::X11Display display;
    testing_support::InputRecorder recorder;
    engine::GLView* view = nullptr;
    unsigned long window = 0;
    std::vector<std::string> startLog;
};

TEST_F(GLViewTest, OpensAFixedSizeWindowWithItsTitleAndAGLContext)
{
    open();
    int width = 0, height = 0;
    ASSERT_TRUE(display.windowSize(window, width, height));
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 640);
    EXPECT_FALSE(display.isResizable(window));

    EXPECT_EQ(view->getViewName(), TITLE);
    EXPECT_EQ(view->getFrameSize(), engine::Size(1024, 640));
    EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(1024, 640));
    EXPECT_TRUE(view->isWindowOpen());
    EXPECT_FALSE(view->isCloseRequested());
    EXPECT_EQ(glfwGetCurrentContext(), view->getWindow());
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_PROGRAM_POINT_SIZE));
    EXPECT_NE(glGenFramebuffers, nullptr);
    EXPECT_NE(std::find(startLog.begin(), startLog.end(), "Ready for GLSL\n"), startLog.end());
    EXPECT_NE(std::find(startLog.begin(), startLog.end(), "Ready for OpenGL 2.0\n"), startLog.end());
}

TEST_F(GLViewTest, LeftButtonBecomesTouchZeroWrappedInMouseEvents)
{
    open();
    view->setDesignResolutionSize(512, 320, Policy::FIXED_HEIGHT);
    xdotool("mousemove --window %w 100 200 mousedown 1 mousemove --window %w 300 400 mouseup 1");
    ASSERT_TRUE(pollForLine("mouse up 0 (300,240)"));

    // Touches are in design points (2 pixels each, y down); the mouse cursor
    // is in pixels with y up; GLFW numbers the left button 0.
    EXPECT_EQ(recorder.linesStartingWith("began"), std::vector<std::string>{"began 0 (50,100)"});
    EXPECT_EQ(recorder.linesStartingWith("moved").back(), "moved 0 (150,200)");
    EXPECT_EQ(recorder.linesStartingWith("ended"), std::vector<std::string>{"ended 0 (150,200)"});
    auto at = [this](const std::string& line) {
        return std::find(recorder.lines.begin(), recorder.lines.end(), line) - recorder.lines.begin();
    };
    EXPECT_LT(at("began 0 (50,100)"), at("mouse down 0 (100,440)"));
    EXPECT_LT(at("mouse down 0 (100,440)"), at("mouse move (300,240)"));
    EXPECT_LT(at("ended 0 (150,200)"), at("mouse up 0 (300,240)"));
}

TEST_F(GLViewTest, PressOutsideTheViewportSendsOnlyMouseEvents)
{
    open();
    // Fit 512 × 512 on 1024 × 640: 1.25 pixels per point, viewport from x 192 to 832.
    view->setDesignResolutionSize(512, 512, Policy::FIT);
    xdotool("mousemove --window %w 50 60 mousedown 1 mousemove --window %w 500 60 mouseup 1");
    ASSERT_TRUE(pollForLine("mouse up 0 (500,580)"));
    EXPECT_NE(std::find(recorder.lines.begin(), recorder.lines.end(), "mouse down 0 (50,580)"), recorder.lines.end());
    EXPECT_TRUE(recorder.linesStartingWith("began").empty());
    EXPECT_TRUE(recorder.linesStartingWith("moved").empty());
    EXPECT_TRUE(recorder.linesStartingWith("ended").empty());
}

TEST_F(GLViewTest, OtherButtonsAndTheWheelAreMouseEventsOnly)
{
    open();
    view->setDesignResolutionSize(512, 320, Policy::FIXED_HEIGHT);
    xdotool("mousemove --window %w 40 30 click 3 click 4");
    ASSERT_TRUE(pollForLine("mouse scroll (0,-1)"));
    // X's right button is GLFW's button 1; wheel up is GLFW's y offset +1.
    EXPECT_EQ(recorder.linesStartingWith("mouse down"), std::vector<std::string>{"mouse down 1 (40,610)"});
    EXPECT_EQ(recorder.linesStartingWith("mouse up"), std::vector<std::string>{"mouse up 1 (40,610)"});
    EXPECT_TRUE(recorder.linesStartingWith("began").empty());
}

TEST_F(GLViewTest, ZoomScalesTheWindowCursorAndViewport)
{
    open(0.5f);
    int width = 0, height = 0;
    ASSERT_TRUE(display.windowSize(window, width, height));
    EXPECT_EQ(width, 512);
    EXPECT_EQ(height, 320);
    EXPECT_EQ(view->getFrameSize(), engine::Size(1024, 640));

    view->setDesignResolutionSize(512, 320, Policy::FIXED_HEIGHT);
    xdotool("mousemove --window %w 110 70 mousedown 1 mouseup 1");
    ASSERT_TRUE(pollForLine("ended 0 (110,70)"));
    EXPECT_EQ(recorder.linesStartingWith("mouse down"), std::vector<std::string>{"mouse down 0 (220,500)"});

    view->setViewportInPoints(10, 20, 100, 50);
    GLint box[4] = {};
    glGetIntegerv(GL_VIEWPORT, box);
    EXPECT_EQ(std::vector<GLint>(box, box + 4), (std::vector<GLint>{10, 20, 100, 50}));
}

TEST_F(GLViewTest, PointsBecomeViewportAndScissorBoxes)
{
    open();
    // Fit 500 × 320: 2 pixels per point, viewport (12, 0, 1000, 640).
    view->setDesignResolutionSize(500, 320, Policy::FIT);
    view->setViewportInPoints(10, 20, 100, 50);
    view->setScissorInPoints(10.5f, 20, 100, 50);
    GLint viewport[4] = {}, scissor[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{32, 40, 200, 100}));
    EXPECT_EQ(std::vector<GLint>(scissor, scissor + 4), (std::vector<GLint>{33, 40, 200, 100}));

    engine::Rect back = view->getScissorRect();
    EXPECT_EQ(back.origin, engine::Point(10.5f, 20));
    EXPECT_EQ(back.size, engine::Size(100, 50));
    EXPECT_FALSE(view->isScissorEnabled());
    glEnable(GL_SCISSOR_TEST);
    EXPECT_TRUE(view->isScissorEnabled());
    glDisable(GL_SCISSOR_TEST);
}

TEST_F(GLViewTest, KeysFromXBecomeKeyboardEventsAndTypedText)
{
    open();
    xdotool("mousemove --window %w 20 20 key --window %w Escape KP_Enter Menu a");
    ASSERT_TRUE(pollForLine("key released 97"));
    EXPECT_EQ(recorder.linesStartingWith("key"),
              (std::vector<std::string>{"key pressed 27", "key released 27", "key pressed 4237", "key released 4237",
                                        "key pressed 0", "key released 0", "key pressed 97", "key released 97"}));
    EXPECT_EQ(recorder.linesStartingWith("text"), std::vector<std::string>{"text a"});
}

// Holding a key needs the keyboard focus, which windows of other tests may
// take at any moment, and X keymaps changed on the fly never reach GLFW's
// cached keymap: these cases enter through the callbacks GLFW holds for the
// window instead.
TEST_F(GLViewTest, HeldKeyIsPressedAndReleasedOnceAndUnknownKeysYieldZero)
{
    open();
    GLFWkeyfun onKey = installedCallback(glfwSetKeyCallback);
    ASSERT_NE(onKey, nullptr);
    onKey(view->getWindow(), GLFW_KEY_A, 38, GLFW_PRESS, 0);
    onKey(view->getWindow(), GLFW_KEY_A, 38, GLFW_REPEAT, 0);
    onKey(view->getWindow(), GLFW_KEY_A, 38, GLFW_REPEAT, 0);
    onKey(view->getWindow(), GLFW_KEY_A, 38, GLFW_RELEASE, 0);
    onKey(view->getWindow(), 999, 0, GLFW_PRESS, 0);
    EXPECT_EQ(recorder.lines,
              (std::vector<std::string>{"key pressed 97", "key released 97", "key pressed 0"}));
}

TEST_F(GLViewTest, CharactersBeyondAsciiArriveAsTheirWholeUtf8)
{
    open();
    GLFWcharfun onCharacter = installedCallback(glfwSetCharCallback);
    ASSERT_NE(onCharacter, nullptr);
    for (unsigned int codePoint : {0x41u, 0xE9u, 0x3042u, 0x1F600u})
        onCharacter(view->getWindow(), codePoint);
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"text A", "text \u00e9", "text \u3042", "text \U0001F600"}));
}

TEST_F(GLViewTest, ResizingRecomputesTheDesignResolutionAndTheDirectorsViewport)
{
    open();
    engine::Director* director = engine::Director::getInstance();
    director->attachView(view);
    view->setDesignResolutionSize(512, 320, Policy::FIXED_HEIGHT);
    view->setFrameSize(800, 500);
    bool resized = pollUntil([this] { return view->getViewPortRect().size == engine::Size(800, 500); });
    director->attachView(nullptr);
    ASSERT_TRUE(resized);
    int width = 0, height = 0;
    ASSERT_TRUE(display.windowSize(window, width, height));
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 500);
    GLint box[4] = {};
    glGetIntegerv(GL_VIEWPORT, box);
    EXPECT_EQ(std::vector<GLint>(box, box + 4), (std::vector<GLint>{0, 0, 800, 500}));
}

TEST_F(GLViewTest, EndClosesTheWindowAndReleasesOnceOnly)
{
    open();
    view->retain(); // the Director's reference, which end drops
    view->end();
    EXPECT_FALSE(view->isWindowOpen());
    EXPECT_TRUE(view->isCloseRequested());
    EXPECT_EQ(view->getWindow(), nullptr);
    EXPECT_EQ(view->getReferenceCount(), 1u);
    view->end();
    EXPECT_EQ(view->getReferenceCount(), 1u);
    view->swapBuffers();
}

/// Starts that fail, or a child that starts. Each case holds a connection to
/// the display while it runs: Xvfb resets when its last client leaves (the
/// case before closed its window) and refuses connections until it is back,
/// and a view made at that moment would fail for that alone.
class GLViewStartTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(display.isOpen()) << "the tests run on a virtual X display"; }

    testing_support::X11Display display;
};

TEST_F(GLViewStartTest, NoDisplayFailsWithALogLine)
{
    const char* saved = std::getenv("DISPLAY");
    std::string display = saved ? saved : "";
    unsetenv("DISPLAY");
    LogCapture log;
    engine::GLView* view = engine::GLView::createWithRect("no display", engine::Rect(0, 0, 64, 64));
    setenv("DISPLAY", display.c_str(), 1);
    EXPECT_EQ(view, nullptr);
    EXPECT_TRUE(log.contains("GLView: GLFW could not start"));
    EXPECT_TRUE(log.contains("GLFW error")) << "GLFW's own reason is logged";
}

TEST_F(GLViewStartTest, NoGraphicsHandedDownFailsWithALogLine)
{
    engine::ViewGraphics* saved = engine::GLViewProtocol::getGraphics();
    engine::GLViewProtocol::setGraphics(nullptr);
    LogCapture log;
    engine::GLView* view = engine::GLView::createWithRect("no graphics", engine::Rect(0, 0, 64, 64));
    engine::GLViewProtocol::setGraphics(saved);
    EXPECT_EQ(view, nullptr);
    EXPECT_TRUE(log.contains("GLView::createWindow: no graphics layer to start a context with"));
}

// Run only as the child of the next test, with the driver claiming OpenGL 1.4.
TEST(GLViewOldOpenGL, DISABLED_RefusesTheWindow)
{
    engine::Director::getInstance();
    EXPECT_EQ(engine::GLView::createWithRect("old OpenGL", engine::Rect(0, 0, 64, 64)), nullptr);
}

TEST_F(GLViewStartTest, OpenGLBelowOnePointFiveShowsAMessageAndFails)
{
    testing_support::TempFolder folder;
    testing_support::ChildProcess child("/proc/self/exe",
                                        {"--gtest_also_run_disabled_tests",
                                         "--gtest_filter=GLViewOldOpenGL.DISABLED_RefusesTheWindow"},
                                        {"MESA_GL_VERSION_OVERRIDE=1.4"}, folder.file("child.log"));
    EXPECT_EQ(child.wait(60), 0) << folder.read("child.log");
    std::string output = folder.read("child.log");
    EXPECT_NE(output.find("OpenGL version too old"), std::string::npos) << output;
    EXPECT_NE(output.find("OpenGL 1.5 or higher is required (your version is 1.4"), std::string::npos) << output;
    EXPECT_NE(output.find("). Please upgrade the driver of your video card."), std::string::npos) << output;
}

} // namespace
