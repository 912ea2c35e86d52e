#pragma once
/// The one window of the system: a GLFW window with its OpenGL context, and the
/// bridge from GLFW's input callbacks to engine events.
///
/// The left mouse button is touch 0 (pressed inside the viewport, moved while
/// held, released); every button, movement and wheel turn is also a mouse
/// event; keys become keyboard events through the key-code table (repeats are
/// dropped); typed characters go to the text-input dispatcher as UTF-8.
///
/// The Director holds one reference and the application's run loop another.
/// `end` drops the window handle and the Director's reference; the last release
/// destroys the view and shuts GLFW down, which also destroys the window. GLFW's
/// callbacks serve the most recently constructed view.
///
/// Usage:
/// \code
/// Director* director = Director::getInstance();  // hands the views their graphics
/// GLView* view = GLView::createWithRect("Title", Rect(0, 0, 1024, 640), 1.0f);
/// if (!view)
///     return false;                      // no display, or OpenGL below 1.5
/// director->attachView(view);                     // the Director retains it
/// \endcode

#include "engine/base/Ref.h"
#include "engine/core/events/EventMouse.h"
#include "engine/platform/GLViewProtocol.h"

#include <optional>
#include <string>

struct GLFWwindow;
struct GLFWmonitor;

namespace engine {

class GLView : public GLViewProtocol, public Ref {
public:
    /// A view whose window is `rect`'s size times `zoom` pixels (the origin is
    /// not used), titled `viewName`; autoreleased, or null when GLFW cannot
    /// start, no graphics were handed down (make the Director first), the
    /// window cannot be made or OpenGL is below 1.5.
    static GLView* createWithRect(const std::string& viewName, const Rect& rect, float zoom = 1.0f);

    /// Clear the callback view and shut GLFW down (which destroys the window).
    ~GLView() override;

    /// Set the window's close flag and forget it, then release the Director's
    /// reference. Only the first call does anything.
    void end() override;

    /// A window handle is held.
    bool isWindowOpen() const override { return _window != nullptr; }

    /// No window is held, or its close flag is set (the main loop's stop test).
    bool isCloseRequested() const;

    /// Read pending window events; GLFW's callbacks run from here.
    void pollEvents();

    /// Show the frame just drawn, when a window is held.
    void swapBuffers() override;

    /// Nothing: a desktop window has a keyboard.
    void setTextInputActive(bool active) override;

    /// The protocol's form, then resize the window to the size times the zoom factor.
    void setFrameSize(float width, float height) override;

    /// The protocol's forms with every term also times the zoom factor.
    void setViewportInPoints(float x, float y, float width, float height) override;
    void setScissorInPoints(float x, float y, float width, float height) override;

    /// Where the pointer stands over the window now, in window pixels from
    /// its top-left corner (also while no event is dispatched, as during a
    /// scene transition); none once the window is gone.
    std::optional<Point> getCursorInWindow() const;

    /// The GLFW window (null once ended); not owned by the caller.
    GLFWwindow* getWindow() const { return _window; }

protected:
    /// Name "engine", fills the key-code map, becomes the callback view and starts GLFW.
    GLView();

    /// Make the non-resizable window with its context and callbacks, size the
    /// frame and have the handed-down graphics start the context (false
    /// without them, or when they refuse it: OpenGL below 1.5).
    [[nodiscard]] bool createWindow(const std::string& viewName, const Rect& rect, float zoom);

private:
    /// Send a mouse event of `type` at the cursor (y up from the viewport's height).
    void dispatchMouseEvent(EventMouse::MouseEventType type, int button, float scrollX, float scrollY) const;

    /// Set the viewport to the whole design area when the view is attached
    /// (the Director observes its design resolution); a view nobody draws with
    /// keeps its viewport.
    void resetAttachedViewport();

    static void onError(int code, const char* description);
    static void onMouseButton(GLFWwindow* window, int button, int action, int modifiers);
    static void onCursorPosition(GLFWwindow* window, double x, double y);
    static void onScroll(GLFWwindow* window, double x, double y);
    static void onCharacter(GLFWwindow* window, unsigned int codePoint);
    static void onKey(GLFWwindow* window, int key, int scanCode, int action, int modifiers);
    static void onWindowPosition(GLFWwindow* window, int x, int y);
    static void onFramebufferSize(GLFWwindow* window, int width, int height);
    static void onWindowSize(GLFWwindow* window, int width, int height);

    bool _glfwStarted = false;
    bool _captured = false;
    float _frameZoomFactor = 1.0f;
    GLFWwindow* _window = nullptr;
    GLFWmonitor* _monitor = nullptr;
    float _mouseX = 0.0f;
    float _mouseY = 0.0f;
};

} // namespace engine
