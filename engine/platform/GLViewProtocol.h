#pragma once
/// What a view knows without its window library: the frame size in pixels, the
/// design resolution in points and the policy that scales one to the other, the
/// viewport, the visible area, points turned into viewport and scissor boxes
/// (placed by the graphics the Director hands down), and the five-slot table
/// of active touches.
///
/// Touches from the platform carry platform ids; the table gives each a slot
/// (0 to 4), wraps it in an engine::Touch whose id is that slot and sends it in
/// an EventTouch through the event dispatcher the view was handed (the
/// Director hands in its own when it attaches the view). The table is shared
/// by the whole process, as there is one touch surface.
///
/// Usage:
/// \code
/// view->setDesignResolutionSize(512, 320, GLViewProtocol::ResolutionPolicy::FIXED_HEIGHT);
/// intptr_t id = 0;
/// float x = 100, y = 200;
/// view->handleTouchesBegin(1, &id, &x, &y);   // listeners get a began touch with id 0
/// view->handleTouchesEnd(1, &id, &x, &y);
/// \endcode

#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/core/events/EventTouch.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Event;
class EventDispatcher;
class Touch;
class ViewGraphics;

class GLViewProtocol {
public:
    /// How the design resolution is scaled onto the frame; the numbers are fixed.
    enum class ResolutionPolicy : int {
        INDEPENDENT = 0,  ///< each axis scales on its own (stretched)
        COVER = 1,        ///< the larger scale on both axes; the design area is cropped
        FIT = 2,          ///< the smaller scale on both axes; borders remain
        FIXED_HEIGHT = 3, ///< the height fits; the design width follows the frame
        FIXED_WIDTH = 4,  ///< the width fits; the design height follows the frame
        UNSET = 5,        ///< no policy set yet; scales as INDEPENDENT
    };

    /// The number of touches that can be down at once.
    static constexpr int MAX_TOUCHES = 5;
    /// The longest side a window can have (X11's coordinates are 16-bit);
    /// frame and design sizes are clamped to it, so that every size the view
    /// reports fits an int.
    static constexpr float MAX_WINDOW_SIDE = 32767.0f;

    GLViewProtocol();
    /// Releases the event dispatcher.
    virtual ~GLViewProtocol();
    GLViewProtocol(const GLViewProtocol&) = delete;
    GLViewProtocol& operator=(const GLViewProtocol&) = delete;

    /// Close the window and drop the Director's reference.
    virtual void end() = 0;

    /// Where touch, mouse and key events go (retained; null: they are dropped).
    void setEventDispatcher(EventDispatcher* dispatcher);
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher.get(); }

    /// Called after every change of the design resolution (the Director's
    /// window size, statistics and projection follow it); empty: nothing.
    void setDesignResolutionObserver(std::function<void()> observer);

    /// Whether the view still has its window.
    virtual bool isWindowOpen() const = 0;

    /// Show the frame just drawn.
    virtual void swapBuffers() = 0;

    /// Show or hide the platform's text input (an on-screen keyboard).
    virtual void setTextInputActive(bool active) = 0;

    /// Read platform input; nothing here, the loop polls the window itself.
    virtual void pollInputEvents() {}

    /// The frame size in pixels.
    virtual const Size& getFrameSize() const { return _screenSize; }

    /// Set the frame and the design size both to (`width`, `height`), clamped
    /// to MAX_WINDOW_SIDE; the scales and the viewport are not recomputed.
    virtual void setFrameSize(float width, float height);

    /// The part of the design area that shows, in points.
    virtual Size getVisibleSize() const;

    /// Where the visible area starts in the design area, in points.
    virtual Point getVisibleOrigin() const;

    /// The visible origin and size together.
    virtual Rect getVisibleRect() const;

    /// Store the design size (clamped to MAX_WINDOW_SIDE) and `policy` and
    /// recompute the scales and the viewport; ignored when `width` or
    /// `height` is 0 or not a number.
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);

    /// The design size in points (FIXED_HEIGHT and FIXED_WIDTH adjust one side).
    virtual const Size& getDesignResolutionSize() const { return _designResolutionSize; }

    /// The viewport for a rectangle in points, scaled and offset into the viewport.
    virtual void setViewportInPoints(float x, float y, float width, float height);

    /// The scissor box for a rectangle in points, scaled and offset into the viewport.
    virtual void setScissorInPoints(float x, float y, float width, float height);

    /// Whether the scissor test is on (false without graphics).
    virtual bool isScissorEnabled() const;

    /// The scissor box mapped back to points (zero without graphics).
    virtual Rect getScissorRect() const;

    /// The graphics every view places its boxes and starts its context with
    /// (not owned; the Director hands in its own and takes it back when it
    /// goes). Without them a window cannot be made and boxes are not placed.
    static void setGraphics(ViewGraphics* graphics);
    static ViewGraphics* getGraphics();

    /// Name the view (the window title).
    virtual void setViewName(const std::string& viewName);
    const std::string& getViewName() const { return _viewName; }

    /// Start touches: each id not yet active takes the lowest free slot, while
    /// one is free; the new ones are sent together as BEGAN. `count` entries of
    /// `ids`, `xs` and `ys` are read; locations are frame pixels, y down.
    virtual void handleTouchesBegin(int count, const intptr_t ids[], const float xs[], const float ys[]);

    /// Move active touches (others are skipped) and send them as MOVED.
    virtual void handleTouchesMove(int count, const intptr_t ids[], const float xs[], const float ys[]);

    /// End active touches (others are skipped), send them as ENDED and free their slots.
    virtual void handleTouchesEnd(int count, const intptr_t ids[], const float xs[], const float ys[]);

    /// Like handleTouchesEnd, sent as CANCELLED.
    virtual void handleTouchesCancel(int count, const intptr_t ids[], const float xs[], const float ys[]);

    /// The viewport in frame pixels; the zero rectangle until a design resolution applies.
    const Rect& getViewPortRect() const { return _viewPortRect; }

    /// Pixels per point on each axis.
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    ResolutionPolicy getResolutionPolicy() const { return _resolutionPolicy; }

protected:
    /// Recompute the scales, the adjusted design size and the centred viewport
    /// from the frame and design sizes; nothing while any of them is 0.
    void updateDesignResolution();

    /// The viewport / scissor box for a rectangle in points, every term times `zoom`.
    void applyViewportInPoints(float x, float y, float width, float height, float zoom) const;
    void applyScissorInPoints(float x, float y, float width, float height, float zoom) const;

    /// Whether someone (the Director) follows the design resolution.
    bool hasDesignResolutionObserver() const { return static_cast<bool>(_designResolutionObserver); }

    /// Send `event` through the view's event dispatcher; dropped without one.
    void dispatchEvent(Event* event) const;

    Size _screenSize;
    Size _designResolutionSize;
    Rect _viewPortRect;
    std::string _viewName;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    ResolutionPolicy _resolutionPolicy = ResolutionPolicy::UNSET;

private:
    RefPtr<EventDispatcher> _eventDispatcher;
    std::function<void()> _designResolutionObserver;

    /// Frame pixels (y down) to the view coordinates touches keep.
    Point toTouchLocation(float x, float y) const;

    /// Send `touches` as one event with `code`; nothing when there are none.
    void sendTouches(EventTouch::EventCode code, const std::vector<Touch*>& touches) const;

    /// The shared part of end and cancel: send the active touches of `ids` with
    /// `code`, free their slots and release them.
    void handleTouchesEndOrCancel(EventTouch::EventCode code, int count, const intptr_t ids[], const float xs[],
                                  const float ys[]);
};

} // namespace engine
