#pragma once
/// What a view needs from the graphics layer above it: start the entry points
/// of the context it has just made, and place the viewport and the scissor
/// box in frame pixels.
///
/// The view owns the window and knows points and pixels; the GL calls stay in
/// render. The Director hands its own to every view through
/// `GLViewProtocol::setGraphics` when it is made, so it exists before the
/// first window does (a window made without one fails, with a log line).
///
/// Usage (what a view does with it):
/// \code
/// ViewGraphics* graphics = GLViewProtocol::getGraphics();
/// if (!graphics || !graphics->startContext(glfwGetProcAddress))
///     return false;                       // no graphics layer, or OpenGL too old
/// graphics->setViewport(0, 0, 1024, 640);
/// \endcode

namespace engine {

class ViewGraphics {
public:
    /// A function of the context, as the window library finds it by name.
    using ProcAddress = void (*)();
    using ProcLookup = ProcAddress (*)(const char* name);

    virtual ~ViewGraphics() = default;

    /// Ready the context current on this thread, looking missing functions up
    /// through `lookup`; false (after a message box) when its OpenGL is too
    /// old to draw with. Other shortcomings are reported but do not fail.
    [[nodiscard]] virtual bool startContext(ProcLookup lookup) = 0;

    /// The viewport and the scissor box, in frame pixels from the bottom left.
    virtual void setViewport(int x, int y, int width, int height) = 0;
    virtual void setScissor(int x, int y, int width, int height) = 0;

    /// Whether the scissor test is on.
    virtual bool isScissorEnabled() const = 0;

    /// The scissor box in frame pixels: x, y, width, height.
    virtual void getScissorBox(int box[4]) const = 0;
};

} // namespace engine
