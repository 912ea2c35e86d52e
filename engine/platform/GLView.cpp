/*
 * Runs the game's desktop window through GLFW and turns its input into engine events. The
 * constructor starts GLFW, createWindow opens the window, makes its context current and hands it
 * to the graphics layer, and end() closes it from the engine's side. GLFW calls back into static
 * functions while pollEvents runs; they find their view through one file-wide pointer and do
 * nothing engine-related once that is null. Mouse positions are kept with the frame zoom divided
 * out, while window sizes, viewport and scissor have it applied.
 */
#include "engine/platform/GLView.h"

#include "engine/base/CreateWith.h"
#include "engine/base/Fail.h"
#include "engine/base/Log.h"
#include "engine/base/Utf.h"
#include "engine/core/events/EventKeyboard.h"
#include "engine/core/events/TextInputDispatcher.h"
#include "engine/platform/KeyCodeTable.h"
#include "engine/platform/MallocThresholds.h"
#include "engine/platform/ViewGraphics.h"

#include <GLFW/glfw3.h>

#include <unordered_map>

namespace engine {
namespace {
// The view that receives GLFW's callbacks, which are plain functions without an object. The view
// constructed last owns it; null means events are dropped.
GLView* callbackView = nullptr;
std::unordered_map<int, int> keyCodeMap;

/// A single code point as UTF-8; empty for one that is not a character.
std::string codePointToUtf8(unsigned int codePoint)
{
    // Room for a surrogate pair and the closing zero.
    char16_t units[3] = {};
    if (codePoint < 0x10000) {
        units[0] = static_cast<char16_t>(codePoint);
    } else if (codePoint <= 0x10FFFF) {
        // Above 0xFFFF the code point is split into a surrogate pair: U+1F600 leaves 0xF600, whose
        // upper bits 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
        units[0] = static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
        units[1] = static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
    } else {
        return std::string();
    }
    int bytes = 0;
    std::unique_ptr<char[]> text = utf16ToUtf8(units, -1, nullptr, &bytes);
    return text ? std::string(text.get(), bytes) : std::string();
}
} // namespace

GLView::GLView()
{
    setViewName("engine");
    fillKeyCodeMap(keyCodeMap);
    callbackView = this;
    // Set before glfwInit, which GLFW allows, so that a failing start is reported too.
    glfwSetErrorCallback(onError);
    _glfwStarted = glfwInit() == GLFW_TRUE;
    if (!_glfwStarted)
        log("GLView: GLFW could not start (no display?); no window can be made");
}

GLView::~GLView()
{
    // A view made later may have taken the pointer over; it must keep its events.
    if (callbackView == this)
        callbackView = nullptr;
    // Also destroys the window that end() closed and merely forgot.
    glfwTerminate();
}

GLView* GLView::createWithRect(const std::string& viewName, const Rect& rect, float zoom)
{
    return createWith("GLView::createWithRect", new GLView(),
                      [&](GLView* view) { return view->createWindow(viewName, rect, zoom); });
}

bool GLView::createWindow(const std::string& viewName, const Rect& rect, float zoom)
{
    setViewName(viewName);
    _frameZoomFactor = zoom;
    if (!_glfwStarted)
        return false;
    ViewGraphics* graphics = getGraphics();
    if (!graphics)
        ENGINE_FAIL(false, "no graphics layer to start a context with (the Director hands it down when it is made)");
    // Before the context: the driver's per-frame allocations start with it.
    platform::raiseMallocThresholds();
    // Hints only affect windows created afterwards. The fixed size is also what onFramebufferSize
    // relies on.
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_STENCIL_BITS, 8);
    _window = glfwCreateWindow(static_cast<int>(rect.size.width * zoom), static_cast<int>(rect.size.height * zoom),
                               getViewName().c_str(), _monitor, nullptr);
    if (!_window)
        ENGINE_FAIL(false, "the window \"%s\" could not be created", getViewName().c_str());
    // The context must be current before startContext, since glfwGetProcAddress looks functions up
    // for the current context.
    glfwMakeContextCurrent(_window);

    glfwSetMouseButtonCallback(_window, onMouseButton);
    glfwSetCursorPosCallback(_window, onCursorPosition);
    glfwSetScrollCallback(_window, onScroll);
    glfwSetCharCallback(_window, onCharacter);
    glfwSetKeyCallback(_window, onKey);
    glfwSetWindowPosCallback(_window, onWindowPosition);
    glfwSetFramebufferSizeCallback(_window, onFramebufferSize);
    glfwSetWindowSizeCallback(_window, onWindowSize);

    // The size goes in without zoom because setFrameSize applies it to the window itself: 800 x
    // 600 at zoom 1.5 is a 1200 x 900 window.
    setFrameSize(rect.size.width, rect.size.height);
    return graphics->startContext(glfwGetProcAddress);
}

void GLView::end()
{
    // The window is only forgotten here, so a second call finds none and does
    // not drop a reference the Director no longer holds.
    if (!_window)
        return;
    glfwSetWindowShouldClose(_window, GLFW_TRUE);
    _window = nullptr;
    // The loop still polls once after the purge; its events must not reach
    // the engine that is gone.
    if (callbackView == this)
        callbackView = nullptr;
    // Must stay last: this may drop the final reference and delete the view.
    release();
}

bool GLView::isCloseRequested() const
{
    // Having no window counts as closed, so the answer stays true after end() has forgotten it.
    return !_window || glfwWindowShouldClose(_window);
}

void GLView::pollEvents()
{
    glfwPollEvents();
}

std::optional<Point> GLView::getCursorInWindow() const
{
    if (!_window)
        return std::nullopt;
    // In window coordinates with the zoom still in them, unlike _mouseX and _mouseY.
    double x = 0.0;
    double y = 0.0;
    glfwGetCursorPos(_window, &x, &y);
    return Point(static_cast<float>(x), static_cast<float>(y));
}

void GLView::swapBuffers()
{
    if (_window)
        glfwSwapBuffers(_window);
}

// Nothing to switch: onCharacter is installed with the window and delivers characters at all
// times.
void GLView::setTextInputActive(bool) {}

void GLView::setFrameSize(float width, float height)
{
    GLViewProtocol::setFrameSize(width, height);
    if (_window)
        glfwSetWindowSize(_window, static_cast<int>(width * _frameZoomFactor),
                          static_cast<int>(height * _frameZoomFactor));
}

void GLView::setViewportInPoints(float x, float y, float width, float height)
{
    applyViewportInPoints(x, y, width, height, _frameZoomFactor);
}

void GLView::setScissorInPoints(float x, float y, float width, float height)
{
    applyScissorInPoints(x, y, width, height, _frameZoomFactor);
}

void GLView::dispatchMouseEvent(EventMouse::MouseEventType type, int button, float scrollX, float scrollY) const
{
    EventMouse event(type);
    event.setMouseButton(button);
    // GLFW measures y downwards from the top; the event gets it upwards. With a viewport 600 high,
    // a mouse y of 100 becomes 500.
    event.setCursorPosition(_mouseX, _viewPortRect.size.height - _mouseY);
    event.setScrollData(scrollX, scrollY);
    dispatchEvent(&event);
}

void GLView::resetAttachedViewport()
{
    if (!hasDesignResolutionObserver())
        return;
    // NOTE: the Director's window size is the view's design size.
    const Size& size = getDesignResolutionSize();
    setViewportInPoints(0.0f, 0.0f, size.width, size.height);
}

// NOTE: the window library's errors are logged rather than ignored: the log
// is how a player learns why no window opened.
void GLView::onError(int code, const char* description)
{
    log("GLFW error %d: %s", code, description ? description : "");
}

void GLView::onMouseButton(GLFWwindow*, int button, int action, int)
{
    GLView* view = callbackView;
    if (!view || (action != GLFW_PRESS && action != GLFW_RELEASE))
        return;
    // The mouse plays a single finger, so its touches all share id 0.
    const intptr_t touchId = 0;
    if (button == GLFW_MOUSE_BUTTON_LEFT && action == GLFW_PRESS) {
        view->_captured = true;
        const Rect& viewport = view->_viewPortRect;
        // A viewport that is still zero cannot contain the cursor, so it lets the press through
        // untested.
        if (viewport.isNearlyEqual(Rect::ZERO) || viewport.contains(Point(view->_mouseX, view->_mouseY)))
            view->handleTouchesBegin(1, &touchId, &view->_mouseX, &view->_mouseY);
    } else if (button == GLFW_MOUSE_BUTTON_LEFT && view->_captured) {
        // No viewport test here: a drag released outside must still end its touch.
        view->_captured = false;
        view->handleTouchesEnd(1, &touchId, &view->_mouseX, &view->_mouseY);
    }
    auto type = action == GLFW_PRESS ? EventMouse::MouseEventType::MOUSE_DOWN : EventMouse::MouseEventType::MOUSE_UP;
    view->dispatchMouseEvent(type, button, 0.0f, 0.0f);
}

void GLView::onCursorPosition(GLFWwindow*, double x, double y)
{
    GLView* view = callbackView;
    if (!view)
        return;
    // Stored because button and scroll callbacks bring no position. At zoom 2, window x 400
    // becomes 200.
    view->_mouseX = static_cast<float>(x / view->_frameZoomFactor);
    view->_mouseY = static_cast<float>(y / view->_frameZoomFactor);
    if (view->_captured) {
        const intptr_t touchId = 0;
        view->handleTouchesMove(1, &touchId, &view->_mouseX, &view->_mouseY);
    }
    view->dispatchMouseEvent(EventMouse::MouseEventType::MOUSE_MOVE, 0, 0.0f, 0.0f);
}

void GLView::onScroll(GLFWwindow*, double x, double y)
{
    // GLFW reports scrolling up as positive y; the event carries the opposite sign.
    if (GLView* view = callbackView)
        view->dispatchMouseEvent(EventMouse::MouseEventType::MOUSE_SCROLL, 0, static_cast<float>(x),
                                 static_cast<float>(-y));
}

void GLView::onCharacter(GLFWwindow*, unsigned int codePoint)
{
    if (!callbackView)
        return;
    std::string text = codePointToUtf8(codePoint);
    TextInputDispatcher::getInstance()->dispatchInsertText(text.c_str(), text.size());
}

void GLView::onKey(GLFWwindow*, int key, int, int action, int)
{
    // Repeats are dropped, so a held key gives one press and one release.
    if (!callbackView || action == GLFW_REPEAT)
        return;
    // operator[] on purpose: an unknown key is entered with code 0.
    auto keyCode = static_cast<EventKeyboard::KeyCode>(keyCodeMap[key]);
    EventKeyboard event(keyCode, action == GLFW_PRESS);
    callbackView->dispatchEvent(&event);
}

void GLView::onWindowPosition(GLFWwindow*, int, int)
{
    if (callbackView)
        callbackView->resetAttachedViewport();
}

void GLView::onFramebufferSize(GLFWwindow*, int, int)
{
    // Nothing to do: this windowed, non-resizable view's framebuffer always
    // equals the window's client size, which onWindowSize follows.
}

void GLView::onWindowSize(GLFWwindow*, int, int)
{
    GLView* view = callbackView;
    if (!view || view->_resolutionPolicy == ResolutionPolicy::UNSET)
        return;
    // Comes first because the viewport reset reads the design size.
    view->updateDesignResolution();
    view->resetAttachedViewport();
}

} // namespace engine
