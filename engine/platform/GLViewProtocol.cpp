/*
 * Scales points to frame pixels, places viewport and scissor boxes, and turns platform touches
 * into dispatched events. Changing the design resolution recomputes the scales and the centred
 * viewport, which box placement, touch locations and the visible area then read. The graphics
 * pointer and the touch table are file-level state shared by all views, while the dispatcher and
 * scales belong to each view. A frame size change alone leaves scales and viewport as they were,
 * so a design resolution has to be set after it.
 */
#include "engine/platform/GLViewProtocol.h"

#include "engine/core/events/EventDispatcher.h"
#include "engine/core/events/Touch.h"
#include "engine/platform/GLView.h"
#include "engine/platform/ViewGraphics.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace engine {
namespace {
// Not owned, and null until setGraphics is called, so each use below tests it first.
ViewGraphics* viewGraphics = nullptr;

// One touch surface per process, so one table: a slot holds its touch from
// begin to end or cancel.
Touch* touchSlots[GLViewProtocol::MAX_TOUCHES] = {};
// Bit n is set while slot n is taken; for example 5 (binary 101) means slots 0 and 2 are in use.
unsigned int usedSlotMask = 0;
// Platform id to slot, holding active touches only. An id found here has a touch in its slot,
// which is why move and end use the slot's pointer without a null test.
std::map<intptr_t, int> touchIdMap;

/// The lowest free slot, or -1 when all are taken.
int takeFreeSlot()
{
    // The slot is marked as taken here, before its touch exists, so the caller must fill it. With
    // slots 0 and 2 in use the result is 1.
    for (int slot = 0; slot < GLViewProtocol::MAX_TOUCHES; ++slot) {
        unsigned int bit = 1u << slot;
        if (!(usedSlotMask & bit)) {
            usedSlotMask |= bit;
            return slot;
        }
    }
    return -1;
}

// Clears the table entry without releasing the touch; the caller must still hold the pointer and
// release it.
void freeSlot(int slot)
{
    touchSlots[slot] = nullptr;
    usedSlotMask &= ~(1u << slot);
}

/// The integer pixel box of a rectangle in points scaled into the viewport.
struct PixelBox {
    int x;
    int y;
    int width;
    int height;
};

PixelBox toPixelBox(float x, float y, float width, float height, float scaleX, float scaleY,
                    const Rect& viewport, float zoom)
{
    // The viewport offset applies to the position only, not to the size. With scale 2, viewport
    // origin (0, 64) and zoom 1, the rectangle (10, 20, 100, 50) becomes (20, 104, 200, 100). The
    // casts drop fractions towards zero.
    return PixelBox{static_cast<int>((x * scaleX + viewport.origin.x) * zoom),
                    static_cast<int>((y * scaleY + viewport.origin.y) * zoom),
                    static_cast<int>(width * scaleX * zoom), static_cast<int>(height * scaleY * zoom)};
}

/// `side` within what a window can be, either way; not a number gives 0.
float windowSide(float side)
{
    // The test for not a number comes first because clamp would pass such a value through.
    // Infinity becomes the limit, and negative sides stay negative.
    return std::isnan(side) ? 0.0f
                            : std::clamp(side, -GLViewProtocol::MAX_WINDOW_SIDE, GLViewProtocol::MAX_WINDOW_SIDE);
}

} // namespace

void GLViewProtocol::setFrameSize(float width, float height)
{
    // Clamping comes before the comparison, so an oversized request that was already applied
    // counts as unchanged.
    Size size(windowSide(width), windowSide(height));
    if (_screenSize == size && _designResolutionSize == size)
        return;
    _screenSize = size;
    _designResolutionSize = size;
}

Size GLViewProtocol::getVisibleSize() const
{
    // Under COVER the design area overflows the frame, so what shows is the frame divided by the
    // scale. A 1024 x 768 frame at scale 2.4 shows about 426.7 x 320 points.
    if (_resolutionPolicy == ResolutionPolicy::COVER)
        return Size(_screenSize.width / _scaleX, _screenSize.height / _scaleY);
    return _designResolutionSize;
}

Point GLViewProtocol::getVisibleOrigin() const
{
    if (_resolutionPolicy == ResolutionPolicy::COVER) {
        Size visible = getVisibleSize();
        // The crop is split evenly between both sides: a design width of 512 with 426.7 visible
        // starts at about 42.7.
        return Point((_designResolutionSize.width - visible.width) / 2.0f,
                     (_designResolutionSize.height - visible.height) / 2.0f);
    }
    return Point(0.0f, 0.0f);
}

Rect GLViewProtocol::getVisibleRect() const
{
    Point origin = getVisibleOrigin();
    Size size = getVisibleSize();
    return Rect(origin.x, origin.y, size.width, size.height);
}

GLViewProtocol::GLViewProtocol() = default;

GLViewProtocol::~GLViewProtocol() = default;

void GLViewProtocol::setEventDispatcher(EventDispatcher* dispatcher)
{
    _eventDispatcher.reset(dispatcher);
}

void GLViewProtocol::setDesignResolutionObserver(std::function<void()> observer)
{
    _designResolutionObserver = std::move(observer);
}

void GLViewProtocol::setDesignResolutionSize(float width, float height, ResolutionPolicy policy)
{
    width = windowSide(width);
    height = windowSide(height);
    // windowSide has already turned not a number into 0, so this one test rejects both. Leaving
    // before the stores keeps the previous size and policy.
    if (width == 0.0f || height == 0.0f)
        return;
    _designResolutionSize = Size(width, height);
    _resolutionPolicy = policy;
    updateDesignResolution();
}

void GLViewProtocol::updateDesignResolution()
{
    // Keeps the divisions below away from zero and also stops on negative sides. The observer is
    // not called in that case.
    if (!(_screenSize.width > 0.0f && _screenSize.height > 0.0f && _designResolutionSize.width > 0.0f
          && _designResolutionSize.height > 0.0f))
        return;
    _scaleX = _screenSize.width / _designResolutionSize.width;
    _scaleY = _screenSize.height / _designResolutionSize.height;
    // Both axis scales are computed beforehand because each policy picks from them. For a 1024 x
    // 768 frame and a 512 x 320 design they are 2 and 2.4: COVER takes 2.4, FIT takes 2.
    switch (_resolutionPolicy) {
    case ResolutionPolicy::COVER:
        _scaleX = _scaleY = std::max(_scaleX, _scaleY);
        break;
    case ResolutionPolicy::FIT:
        _scaleX = _scaleY = std::min(_scaleX, _scaleY);
        break;
    case ResolutionPolicy::FIXED_HEIGHT:
        _scaleX = _scaleY;
        // Rounding up keeps the design area from falling short of the frame. A 1280 x 640 frame
        // with a 512 x 320 design has scale 2 and widens the design to 640 points.
        _designResolutionSize.width = std::ceil(_screenSize.width / _scaleX);
        break;
    case ResolutionPolicy::FIXED_WIDTH:
        _scaleY = _scaleX;
        _designResolutionSize.height = std::ceil(_screenSize.height / _scaleY);
        break;
    default:
        break;
    }
    float viewportWidth = _scaleX * _designResolutionSize.width;
    float viewportHeight = _scaleY * _designResolutionSize.height;
    // Centres the viewport. FIT in the example above gives 1024 x 640 at (0, 64); under COVER the
    // origin turns negative on the cropped axis, here about -102.4.
    _viewPortRect.setRect((_screenSize.width - viewportWidth) / 2.0f, (_screenSize.height - viewportHeight) / 2.0f,
                          viewportWidth, viewportHeight);
    // The Director draws in design points: its window size, statistics and projection follow.
    if (_designResolutionObserver)
        _designResolutionObserver();
}

void GLViewProtocol::setViewportInPoints(float x, float y, float width, float height)
{
    applyViewportInPoints(x, y, width, height, 1.0f);
}

void GLViewProtocol::setScissorInPoints(float x, float y, float width, float height)
{
    applyScissorInPoints(x, y, width, height, 1.0f);
}

void GLViewProtocol::setGraphics(ViewGraphics* graphics)
{
    viewGraphics = graphics;
}

ViewGraphics* GLViewProtocol::getGraphics()
{
    return viewGraphics;
}

void GLViewProtocol::applyViewportInPoints(float x, float y, float width, float height, float zoom) const
{
    if (!viewGraphics)
        return;
    PixelBox box = toPixelBox(x, y, width, height, _scaleX, _scaleY, _viewPortRect, zoom);
    viewGraphics->setViewport(box.x, box.y, box.width, box.height);
}

void GLViewProtocol::applyScissorInPoints(float x, float y, float width, float height, float zoom) const
{
    if (!viewGraphics)
        return;
    PixelBox box = toPixelBox(x, y, width, height, _scaleX, _scaleY, _viewPortRect, zoom);
    viewGraphics->setScissor(box.x, box.y, box.width, box.height);
}

bool GLViewProtocol::isScissorEnabled() const
{
    return viewGraphics && viewGraphics->isScissorEnabled();
}

Rect GLViewProtocol::getScissorRect() const
{
    int box[4] = {};
    if (viewGraphics)
        viewGraphics->getScissorBox(box);
    // Undoes the offset and scale of toPixelBox for a zoom of 1: the box (20, 104, 200, 100) with
    // scale 2 and origin (0, 64) gives (10, 20, 100, 50).
    return Rect((box[0] - _viewPortRect.origin.x) / _scaleX, (box[1] - _viewPortRect.origin.y) / _scaleY,
                box[2] / _scaleX, box[3] / _scaleY);
}

void GLViewProtocol::setViewName(const std::string& viewName)
{
    if (_viewName != viewName)
        _viewName = viewName;
}

Point GLViewProtocol::toTouchLocation(float x, float y) const
{
    // Only shifts and scales, so y still points down. A touch in a border outside the viewport
    // gets a coordinate below 0 or beyond the design size.
    return Point((x - _viewPortRect.origin.x) / _scaleX, (y - _viewPortRect.origin.y) / _scaleY);
}

void GLViewProtocol::handleTouchesBegin(int count, const intptr_t ids[], const float xs[], const float ys[])
{
    std::vector<Touch*> began;
    for (int i = 0; i < count; ++i) {
        // Also catches an id repeated within this call, since the map is filled as the loop runs.
        if (touchIdMap.count(ids[i]))
            continue;
        int slot = takeFreeSlot();
        // With the table full the touch is dropped and its id not recorded, so its later moves and
        // end are skipped too.
        if (slot < 0)
            continue;
        // The table keeps the reference made here until the touch ends or is cancelled.
        auto* touch = new Touch();
        touchSlots[slot] = touch;
        Point location = toTouchLocation(xs[i], ys[i]);
        touch->setTouchInfo(slot, location.x, location.y);
        touchIdMap[ids[i]] = slot;
        began.push_back(touch);
    }
    sendTouches(EventTouch::EventCode::BEGAN, began);
}

void GLViewProtocol::handleTouchesMove(int count, const intptr_t ids[], const float xs[], const float ys[])
{
    std::vector<Touch*> moved;
    for (int i = 0; i < count; ++i) {
        auto found = touchIdMap.find(ids[i]);
        if (found == touchIdMap.end())
            continue;
        Touch* touch = touchSlots[found->second];
        Point location = toTouchLocation(xs[i], ys[i]);
        touch->setTouchInfo(found->second, location.x, location.y);
        moved.push_back(touch);
    }
    sendTouches(EventTouch::EventCode::MOVED, moved);
}

void GLViewProtocol::handleTouchesEnd(int count, const intptr_t ids[], const float xs[], const float ys[])
{
    handleTouchesEndOrCancel(EventTouch::EventCode::ENDED, count, ids, xs, ys);
}

void GLViewProtocol::handleTouchesCancel(int count, const intptr_t ids[], const float xs[], const float ys[])
{
    handleTouchesEndOrCancel(EventTouch::EventCode::CANCELLED, count, ids, xs, ys);
}

void GLViewProtocol::handleTouchesEndOrCancel(EventTouch::EventCode code, int count, const intptr_t ids[],
                                              const float xs[], const float ys[])
{
    std::vector<Touch*> finished;
    for (int i = 0; i < count; ++i) {
        auto found = touchIdMap.find(ids[i]);
        if (found == touchIdMap.end())
            continue;
        int slot = found->second;
        Touch* touch = touchSlots[slot];
        Point location = toTouchLocation(xs[i], ys[i]);
        touch->setTouchInfo(slot, location.x, location.y);
        finished.push_back(touch);
        // The slot and id are freed before the event is sent, so a listener that starts a touch
        // during dispatch can get this slot. The finished list keeps the pointer for sending and
        // release.
        freeSlot(slot);
        // Erasing inside the loop makes a repeated id in the same call miss the lookup, so its
        // touch is released once.
        touchIdMap.erase(found);
    }
    sendTouches(code, finished);
    // The table's reference; a listener that kept a touch retained it.
    for (Touch* touch : finished)
        touch->release();
}

void GLViewProtocol::sendTouches(EventTouch::EventCode code, const std::vector<Touch*>& touches) const
{
    if (touches.empty())
        return;
    // The event lives on the stack and is gone once dispatch returns.
    EventTouch event;
    event.setEventCode(code);
    event.setTouches(touches);
    dispatchEvent(&event);
}

void GLViewProtocol::dispatchEvent(Event* event) const
{
    if (_eventDispatcher)
        _eventDispatcher->dispatchEvent(event);
}

} // namespace engine
