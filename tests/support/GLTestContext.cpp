/*
 * Brings up GLFW, a hidden window and GLEW in that order, returning at the first step that fails,
 * so that _ready turns true only after the last. Teardown runs the other way round: engine
 * objects, window, library. The drawing helpers act on whatever context is current.
 */
#include "GLTestContext.h"

#include "engine/base/Mat4.h"
#include "engine/base/MatrixStacks.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/PrimitiveDrawing.h"
#include "engine/render/ShaderCache.h"
#include "support/PixelReader.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace testing_support {
namespace {
/// glfwInit, retried for a while: Xvfb resets itself when its last client
/// leaves and refuses connections until it is back, so a test starting just
/// after another one ended can find it briefly unavailable.
bool initGlfw()
{
    // Each failed try is followed by a 100 ms pause, so giving up takes at least 5 s.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (glfwInit())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}
} // namespace

GLTestContext::GLTestContext()
{
    if (!initGlfw()) {
        std::fprintf(stderr, "GLTestContext: glfwInit failed (is a display set?)\n");
        return;
    }
    // Hints outlive the window they were set for; without the reset, those of earlier code would
    // apply here too.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_STENCIL_BITS, 8);
    glfwWindowHint(GLFW_ALPHA_BITS, 8);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_ANY_PROFILE);
    _window = glfwCreateWindow(WIDTH, HEIGHT, "GLTestContext", nullptr, nullptr);
    if (!_window) {
        std::fprintf(stderr, "GLTestContext: the window could not be created\n");
        return;
    }
    glfwMakeContextCurrent(_window);
    // Must be set before glewInit, which in turn needs the current context to look up its entry
    // points.
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        std::fprintf(stderr, "GLTestContext: glewInit failed\n");
        return;
    }
    engine::GLStateCache::invalidateStateCache();
    _ready = true;
}

GLTestContext::~GLTestContext()
{
    // Deleting GL objects needs the context, so this comes before the window is destroyed.
    if (_ready) {
        engine::PrimitiveDrawing::freeResources();
        engine::ShaderCache::destroyInstance();
        engine::GLStateCache::invalidateStateCache();
    }
    if (_window)
        glfwDestroyWindow(_window);
    // Does nothing when glfwInit never succeeded.
    glfwTerminate();
}

void GLTestContext::usePixelProjection() const
{
    glViewport(0, 0, WIDTH, HEIGHT);
    engine::Mat4 projection;
    engine::mat4Orthographic(&projection, 0.0f, float(WIDTH), 0.0f, float(HEIGHT), -1024.0f, 1024.0f);
    engine::setMatrixMode(engine::MATRIX_MODE_PROJECTION);
    engine::loadMatrix(&projection);
    // Left selected, so that later matrix calls do not alter the projection.
    engine::setMatrixMode(engine::MATRIX_MODE_MODELVIEW);
    engine::loadIdentityMatrix();
}

void GLTestContext::clear(float r, float g, float b, float a) const
{
    glClearColor(r, g, b, a);
    // glClear obeys the scissor box and write masks, so state a test left set limits what is
    // cleared.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

Rgba GLTestContext::readPixel(int x, int y) const
{
    return PixelReader::at(x, y);
}

} // namespace testing_support
