/*
 * Holds one X connection and uses it to find a window by title, query its size and resize hints,
 * and send it a close message. waitForWindow polls findWindow, which walks the window tree depth
 * first and compares what windowTitle reads; the id it returns is the argument for the other
 * calls. Those use the connection without testing it, so isOpen must be true before them.
 */
#include "support/X11Display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <thread>

namespace testing_support {
namespace {
// Windows of other test processes can vanish while the tree is walked; the
// default handler would end this process on the resulting BadWindow.
int ignoreXError(Display*, XErrorEvent*)
{
    // Xlib ignores the value; returning at all lets the failed request report its failure to the
    // caller.
    return 0;
}
} // namespace

X11Display::X11Display()
{
    // Xvfb resets when its last client leaves and refuses connections meanwhile:
    // in a program that runs many window tests the previous test may just have left.
    for (int attempt = 0; attempt < 50 && !_display; ++attempt) {
        _display = XOpenDisplay(nullptr);
        if (!_display)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

X11Display::~X11Display()
{
    if (_display)
        XCloseDisplay(_display);
}

std::string X11Display::windowTitle(unsigned long window)
{
    Atom utf8 = XInternAtom(_display, "UTF8_STRING", False);
    Atom netName = XInternAtom(_display, "_NET_WM_NAME", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // Success is also returned when the window lacks the property, with data left null, so both
    // are tested. The length counts 32-bit units: 1024 reads at most 4096 bytes of title.
    if (XGetWindowProperty(_display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success && data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return title;
}

unsigned long X11Display::findWindow(unsigned long root, const std::string& title)
{
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(_display, root, &rootReturn, &parent, &children, &count))
        return 0;
    unsigned long found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        // Each child is tested before its own subtree, since a window manager may have put the
        // titled window inside a frame. A window without the property reads as "", so an empty
        // title would match the first such window.
        if (windowTitle(children[i]) == title)
            found = children[i];
        else
            found = findWindow(children[i], title);
    }
    if (children)
        XFree(children);
    return found;
}

unsigned long X11Display::waitForWindow(const std::string& title, double seconds)
{
    if (!_display)
        return 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The handler is shared by the whole process, so the previous one is kept and put back below.
    // With seconds at 0 the deadline has already passed and no search is made.
    XErrorHandler previous = XSetErrorHandler(ignoreXError);
    unsigned long window = 0;
    while (!window && std::chrono::steady_clock::now() < deadline) {
        window = findWindow(DefaultRootWindow(_display), title);
        if (!window)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Errors arrive asynchronously; the round trip brings in those still outstanding while the
    // ignoring handler is installed.
    XSync(_display, False);
    XSetErrorHandler(previous);
    return window;
}

void X11Display::requestClose(unsigned long window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the message to the client that created the
    // window. The request is only queued until the flush, as nothing here waits for a reply.
    XSendEvent(_display, window, False, NoEventMask, &event);
    XFlush(_display);
}

bool X11Display::windowSize(unsigned long window, int& width, int& height)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(_display, window, &attributes))
        return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

bool X11Display::isResizable(unsigned long window)
{
    XSizeHints hints{};
    long supplied = 0;
    if (!XGetWMNormalHints(_display, window, &hints, &supplied))
        return true;
    // A size field counts only when its flag is set. Minimum and maximum both 1024 × 640 give
    // false; a maximum of 1024 × 800 gives true.
    bool bounded = (hints.flags & PMinSize) && (hints.flags & PMaxSize);
    return !(bounded && hints.min_width == hints.max_width && hints.min_height == hints.max_height);
}

} // namespace testing_support
