#pragma once
/// What the application's run loop needs of the Director and its view.
///
/// The loop only paces frames; it asks this narrow interface to run them, poll
/// input and tell when the window is gone. The Director provides the real one;
/// tests drive the loop with their own.

namespace engine {

class MainLoopHost {
public:
    virtual ~MainLoopHost() = default;

    /// Take hold of the Director's view for the loop (retain); false when there is none.
    virtual bool retainView() = 0;

    /// Let go of the view taken by `retainView`.
    virtual void releaseView() = 0;

    /// The view still holds its window.
    virtual bool isViewWindowOpen() = 0;

    /// The window is gone or its close flag is set.
    virtual bool isCloseRequested() = 0;

    /// Run one Director frame.
    virtual void runFrame() = 0;

    /// Read the window's pending input events.
    virtual void pollEvents() = 0;

    /// Ask the Director to end; the next frame purges the engine.
    virtual void requestEnd() = 0;
};

} // namespace engine
