#pragma once
/// The one window of the system: a GLFW window with its OpenGL context.
///
/// The Director holds one reference and the application's run loop another.
/// `end` drops the window handle and the Director's reference; the last release
/// destroys the view and shuts GLFW down, which also destroys the window.

#include "engine/base/Ref.h"

#include <string>

struct GLFWwindow;
struct GLFWmonitor;

namespace engine {

class GLView : public Ref {
public:
    /// A view with a window of `width` × `height` points times `zoom`, titled `viewName`;
    /// autoreleased, or null when the window or its context cannot be made.
    static GLView* createWithRect(const std::string& viewName, float x, float y, float width,
                                  float height, float zoom = 1.0f);

    ~GLView() override;

    /// Close and forget the window, then release the Director's reference.
    void end();

    /// A window handle is held.
    bool isWindowOpen() const { return _window != nullptr; }

    /// No window is held, or its close flag is set (the main loop's stop test).
    bool isCloseRequested() const;

    /// Read pending window events.
    void pollEvents();

    /// Show the frame just drawn.
    void swapBuffers();

    /// Frame size in pixels (the window size without zoom).
    float getFrameWidth() const { return _frameWidth; }
    float getFrameHeight() const { return _frameHeight; }

    /// The GLFW window (null once ended).
    GLFWwindow* getWindow() const { return _window; }

    const std::string& getViewName() const { return _viewName; }

protected:
    GLView();
    [[nodiscard]] bool createWindow(const std::string& viewName, float width, float height, float zoom);

private:
    bool checkGLVersion();

    std::string _viewName = "engine";
    float _frameZoomFactor = 1.0f;
    float _frameWidth = 0.0f;
    float _frameHeight = 0.0f;
    GLFWwindow* _window = nullptr;
    GLFWmonitor* _monitor = nullptr;
};

} // namespace engine
