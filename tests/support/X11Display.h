#pragma once
/// Talks to the X server the tests run on (Xvfb): finds the game's window by
/// its title, reads its size and size hints, grabs its pixels, and asks it to
/// close the way a window manager would.

#include "support/WindowImage.h"

#include <string>

struct _XDisplay;

namespace testing_support {

class X11Display {
public:
    X11Display();
    ~X11Display();
    X11Display(const X11Display&) = delete;
    X11Display& operator=(const X11Display&) = delete;

    /// Whether a display could be opened.
    bool isOpen() const { return _display != nullptr; }

    /// Id of a mapped top-level window titled exactly `title` (UTF-8), waiting
    /// up to `seconds`; 0 when none appears.
    unsigned long waitForWindow(const std::string& title, double seconds);

    /// Send WM_DELETE_WINDOW to `window`, as a click on its close box would.
    void requestClose(unsigned long window);

    /// Size of `window` in pixels; false when it does not exist.
    bool windowSize(unsigned long window, int& width, int& height);

    /// The pixels `window` shows now (XGetImage); empty when it cannot be read.
    WindowImage grab(unsigned long window);

    /// Whether the window manager may resize `window`: false when its size
    /// hints fix the minimum and maximum to one size.
    bool isResizable(unsigned long window);

private:
    unsigned long findWindow(unsigned long root, const std::string& title);
    std::string windowTitle(unsigned long window);
    /// Whether `window` and its ancestors are mapped, so its pixels can be read.
    bool isViewable(unsigned long window);

    ::_XDisplay* _display = nullptr;
};

} // namespace testing_support
