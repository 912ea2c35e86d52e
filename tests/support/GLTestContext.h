#pragma once
/// A real GL context for tests: a hidden 256 × 256 GLFW window with a
/// compatibility context (24 depth and 8 stencil bits), GLEW initialised,
/// and pixels read back from its back buffer. Runs under Xvfb with Mesa.
///
/// The engine's GL-side singletons belong to the context: the constructor
/// invalidates the GL state cache (a new context has GL's default state), and
/// the destructor releases the primitive-drawing program and the shader cache
/// and invalidates the state cache again, before the context goes.
///
/// Usage:
/// \code
/// testing_support::GLTestContext gl;
/// ASSERT_TRUE(gl.isReady());
/// gl.usePixelProjection();
/// gl.clear();
/// ... draw ...
/// EXPECT_EQ(gl.readPixel(10, 10), (testing_support::Rgba{255, 0, 0, 255}));
/// \endcode

#include "support/Rgba.h"

struct GLFWwindow;

namespace testing_support {

class GLTestContext {
public:
    static constexpr int WIDTH = 256;
    static constexpr int HEIGHT = 256;

    /// Open the window, make its context current and invalidate the GL state
    /// cache; check `isReady`.
    GLTestContext();

    /// Release the engine's GL objects, close the window and shut GLFW down.
    ~GLTestContext();

    GLTestContext(const GLTestContext&) = delete;
    GLTestContext& operator=(const GLTestContext&) = delete;

    /// The context is current and GLEW is initialised.
    bool isReady() const { return _ready; }

    /// Projection := pixel coordinates (0, 0 bottom left to WIDTH, HEIGHT),
    /// model-view := identity, viewport := the whole window.
    void usePixelProjection() const;

    /// Clear colour, depth and stencil; the colour to (r, g, b, a) in 0..1.
    void clear(float r = 0.0f, float g = 0.0f, float b = 0.0f, float a = 0.0f) const;

    /// The pixel at (x, y), counted from the bottom left, of the back buffer.
    Rgba readPixel(int x, int y) const;

private:
    GLFWwindow* _window = nullptr;
    bool _ready = false;
};

} // namespace testing_support
