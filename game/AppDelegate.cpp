#include "game/AppDelegate.h"

#include "engine/core/Director.h"
#include "engine/platform/CodePage.h"
#include "engine/platform/GLView.h"

#include <GLFW/glfw3.h>

namespace {
// "Zorvelle　-ぞるべ～る！-" in code page 932.
constexpr const char WINDOW_TITLE[] = "Zorvelle\x81\x40-\x82\xbc\x82\xe9\x82\xd7\x81\x60\x82\xe9\x81\x49-";
constexpr float WINDOW_WIDTH = 1024.0f;
constexpr float WINDOW_HEIGHT = 640.0f;

void centreOnPrimaryMonitor(GLFWwindow* window)
{
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (!mode)
        return;
    glfwSetWindowPos(window, static_cast<int>(mode->width * 0.5 - WINDOW_WIDTH / 2),
                     static_cast<int>(mode->height * 0.5 - WINDOW_HEIGHT / 2));
}

bool createView(engine::Director* director)
{
    std::string title = engine::platform::ansiToUtf8(WINDOW_TITLE);
    engine::GLView* view = engine::GLView::createWithRect(title, engine::Rect(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT), 1.0f);
    if (!view)
        return false;
    centreOnPrimaryMonitor(view->getWindow());
    glfwSetInputMode(view->getWindow(), GLFW_CURSOR, GLFW_CURSOR_HIDDEN);
    director->attachView(view);
    return true;
}
} // namespace

bool AppDelegate::onLaunch()
{
    engine::Director* director = engine::Director::getInstance();
    if (!director->getOpenGLView() && !createView(director))
        return false;
    director->setAnimationInterval(1.0 / 60.0);
    director->startAnimation();
    return true;
}

void AppDelegate::onEnterBackground()
{
    engine::Director::getInstance()->stopAnimation();
}

void AppDelegate::onEnterForeground()
{
    engine::Director::getInstance()->startAnimation();
}
