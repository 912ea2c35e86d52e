// The drawn cursor on the way into a stage, with the real pointer: the fade
// that brings the play screen in dispatches no events, so the moves made
// during it reach the window but no listener.

#include "game/screens/DrawnCursor.h"

#include "MenuScreenFixture.h"

#include "engine/core/events/EventDispatcher.h"
#include "engine/nodes/TransitionScene.h"
#include "engine/widgets/TableView.h"
#include "engine/widgets/TableViewCell.h"
#include "game/screens/MenuQuestLayer.h"
#include "game/screens/PlayScene.h"
#include "game/ui/Dialog.h"
#include "game/ui/ExSprite.h"
#include "game/ui/ExTableView.h"
#include "support/X11Display.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace {

using engine::Point;

/// The last pointer position the window reported, whether or not an event carried it on.
std::optional<Point> reportedPointer;
GLFWcursorposfun engineCursorCallback = nullptr;

void recordPointer(GLFWwindow* window, double x, double y)
{
    reportedPointer = Point(static_cast<float>(x), static_cast<float>(y));
    if (engineCursorCallback)
        engineCursorCallback(window, x, y);
}

/// The quest list in the test window (one design point a pixel), the real
/// pointer moved with xdotool, and every pointer report of the window seen
/// before the engine gets it.
class DrawnCursorTest : public screens_testing::MenuScreenFixture {
protected:
    void SetUp() override
    {
        MenuScreenFixture::SetUp();
        if (HasFatalFailure())
            return;
        MenuQuestLayer::savedListOffset.reset();
        MenuQuestLayer::resetListOffset = false;
        ASSERT_TRUE(display.isOpen()) << "the tests run on a virtual X display";
        window = display.waitForWindow("director test", 10);
        ASSERT_NE(window, 0u);
        xdotool("windowraise " + std::to_string(window));
        reportedPointer.reset();
        engineCursorCallback = glfwSetCursorPosCallback(view->getWindow(), recordPointer);
    }

    void TearDown() override
    {
        if (view && view->getWindow())
            glfwSetCursorPosCallback(view->getWindow(), engineCursorCallback);
        engineCursorCallback = nullptr;
        MenuQuestLayer::savedListOffset.reset();
        MenuScreenFixture::TearDown();
    }

    static void xdotool(const std::string& arguments)
    {
        ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
    }

    /// Move the real pointer to design point `at` and poll the window until
    /// it has reported the pointer there; by way of a pixel beside it, so
    /// that there is a move to report even when the pointer stood there.
    void movePointerTo(const Point& at)
    {
        const int x = static_cast<int>(at.x);
        const int y = static_cast<int>(HEIGHT - at.y);
        const std::string to = "mousemove --window " + std::to_string(window) + " ";
        xdotool(to + std::to_string(x + 1) + " " + std::to_string(y) + " " + to + std::to_string(x) + " " +
                std::to_string(y));
        const Point expected(static_cast<float>(x), static_cast<float>(y));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (reportedPointer != expected && std::chrono::steady_clock::now() < deadline) {
            view->pollEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(reportedPointer, expected) << "the window never reported the pointer there";
    }

    /// The play screen once it takes input: its scene runs (the fade has
    /// handed over) and events are dispatched again; null before.
    PlayScene* playTakingInput() const
    {
        engine::Scene* running = director->getRunningScene();
        if (!running || dynamic_cast<engine::TransitionScene*>(running) || !director->getEventDispatcher()->isEnabled()
            || running->getChildrenCount() != 1)
            return nullptr;
        return dynamic_cast<PlayScene*>(running->getChildren().at(0));
    }

    testing_support::X11Display display;
    unsigned long window = 0;
};

TEST_F(DrawnCursorTest, StandsAtThePointerWhenThePlayScreenTakesInputAfterMovesDuringTheFade)
{
    MenuQuestLayer* quest = showLayer<MenuQuestLayer>();
    ASSERT_NE(quest, nullptr);
    engine::extension::TableViewCell* stage = quest->getList()->getTable()->cellAtIndex(0);
    ASSERT_NE(stage, nullptr);
    tap(stage->convertToWorldSpace(Point(125, 28)));
    advance(0.3);
    ASSERT_EQ(sceneChildren<Dialog>().size(), 1u) << "the question before the stage";

    // The hand on OK, and its click.
    const Point ok = sceneChildren<Dialog>()[0]->getWindow()->convertToWorldSpace(Point(250 * 0.3f, 150 * 0.25f));
    ASSERT_NO_FATAL_FAILURE(movePointerTo(ok));
    tap(ok);
    frames(2);
    ASSERT_NE(dynamic_cast<engine::TransitionScene*>(director->getRunningScene()), nullptr) << "the fade runs";
    ASSERT_FALSE(director->getEventDispatcher()->isEnabled());

    // Away from OK while the play screen fades in; then not one move more.
    const Point aside(400, 250);
    ASSERT_NE(ok, aside);
    ASSERT_NO_FATAL_FAILURE(movePointerTo(aside));
    PlayScene* play = playTakingInput();
    for (int frame = 0; !play && frame < 600; ++frame) {
        frames(1);
        play = playTakingInput();
    }
    ASSERT_NE(play, nullptr) << "the play screen never took input";
    const Point cursor = play->getCursor()->getPosition();
    EXPECT_EQ(cursor, aside) << "the cursor stands at (" << cursor.x << ", " << cursor.y << "), OK at (" << ok.x
                             << ", " << ok.y << ")";
}

} // namespace
