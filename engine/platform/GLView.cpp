#include "engine/platform/GLView.h"

#include "engine/base/Log.h"
#include "engine/platform/MessageBox.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {
GLView* callbackView = nullptr;

void ignoreGlfwError(int, const char*) {}

constexpr double MINIMUM_GL_VERSION = 1.5;
} // namespace

GLView::GLView()
{
    callbackView = this;
    glfwSetErrorCallback(ignoreGlfwError);
    glfwInit();
}

GLView::~GLView()
{
    if (callbackView == this)
        callbackView = nullptr;
    glfwTerminate();
}

GLView* GLView::createWithRect(const std::string& viewName, float, float, float width, float height,
                               float zoom)
{
    auto* view = new GLView();
    if (!view->createWindow(viewName, width, height, zoom)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool GLView::createWindow(const std::string& viewName, float width, float height, float zoom)
{
    _viewName = viewName;
    _frameZoomFactor = zoom;
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_STENCIL_BITS, 8);
    _window = glfwCreateWindow(static_cast<int>(width * zoom), static_cast<int>(height * zoom),
                               _viewName.c_str(), _monitor, nullptr);
    if (!_window) {
        log("GLView: the window could not be created");
        return false;
    }
    glfwMakeContextCurrent(_window);
    _frameWidth = width;
    _frameHeight = height;
    if (!checkGLVersion())
        return false;
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK)
        platform::showMessageBox("GLEW could not be initialised", "OpenGL error");
    return true;
}

bool GLView::checkGLVersion()
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version && std::atof(version) >= MINIMUM_GL_VERSION)
        return true;
    char text[256];
    std::snprintf(text, sizeof(text),
                  "OpenGL 1.5 or higher is required (your version is %s). Please upgrade the driver of your video card.",
                  version ? version : "");
    platform::showMessageBox(text, "OpenGL version too old");
    return false;
}

void GLView::end()
{
    if (_window) {
        glfwSetWindowShouldClose(_window, GLFW_TRUE);
        _window = nullptr;
    }
    release();
}

bool GLView::isCloseRequested() const
{
    return !_window || glfwWindowShouldClose(_window);
}

void GLView::pollEvents()
{
    glfwPollEvents();
}

void GLView::swapBuffers()
{
    if (_window)
        glfwSwapBuffers(_window);
}

} // namespace engine
