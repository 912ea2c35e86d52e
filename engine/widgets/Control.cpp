/*
 * Keeps a widget's state flags and a table of handlers, and connects touches to virtual methods.
 * The state setters store their flag and call needsLayout, the hook where a subclass redraws
 * itself. Handlers sit in one list per event bit; adding, removing and sending all split their
 * mask with forEachBit, so a call with several bits acts as one call per bit. The base claims no
 * touch and sends no event by itself: a subclass does both.
 */
#include "engine/widgets/Control.h"

#include "engine/base/RefPtr.h"
#include "engine/core/events/EventDispatcher.h"
#include "engine/core/events/EventListenerTouchOneByOne.h"
#include "engine/core/events/Touch.h"

#include <vector>

namespace engine::extension {

Control::~Control() = default;

bool Control::init()
{
    if (!Layer::init())
        return false;
    _state = STATE_NORMAL;
    setEnabled(true);
    setSelected(false);
    setHighlighted(false);

    auto* listener = EventListenerTouchOneByOne::create();
    if (!listener)
        return false;
    listener->setSwallowTouches(false);
    // The lambdas call virtual methods, so a subclass receives touches by overriding them and
    // needs no listener of its own.
    listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

// ---- states ---------------------------------------------------------------------------

void Control::setEnabled(bool enabled)
{
    _enabled = enabled;
    _state = enabled ? STATE_NORMAL : STATE_DISABLED;
    needsLayout();
}

void Control::setSelected(bool selected)
{
    _selected = selected;
    needsLayout();
}

void Control::setHighlighted(bool highlighted)
{
    _highlighted = highlighted;
    needsLayout();
}

// The setters call this during init(), before a subclass has built its parts, so an override must
// cope with parts that are still null.
void Control::needsLayout()
{
}

// ---- handlers ---------------------------------------------------------------------------

template <class Step>
void Control::forEachBit(int controlEvents, Step step)
{
    // A mask of 0x101 gives step(1) and then step(256). Bits from EVENT_BITS upwards are ignored,
    // and a mask of 0 does nothing.
    for (int bit = 0; bit < EVENT_BITS; ++bit)
        if (controlEvents & (1 << bit))
            step(1 << bit);
}

Vector<Invocation*>& Control::dispatchListFor(int controlEvent)
{
    // Indexing creates the missing list. References to map elements stay valid when other keys are
    // added, so callers may hold one while further lists appear.
    return _dispatchTable[controlEvent];
}

void Control::sendActionsForControlEvents(int controlEvents)
{
    // A handler may drop the last other reference to this control.
    RefPtr<Control> keep(this);
    forEachBit(controlEvents, [this](int controlEvent) {
        // Walks a copy, because a handler that adds or removes entries would change the live list
        // during the loop. The live list is then asked before each call, which is how a removal
        // made by an earlier handler takes effect at once.
        const Vector<Invocation*> handlers = dispatchListFor(controlEvent);
        for (Invocation* invocation : handlers)
            if (dispatchListFor(controlEvent).contains(invocation))
                invocation->invoke(this);
    });
}

void Control::addTargetWithActionForControlEvents(Ref* target, ControlSelector action, int controlEvents)
{
    forEachBit(controlEvents, [&](int controlEvent) {
        // Existing entries are not compared, so registering the same pair twice puts two entries
        // in the list.
        dispatchListFor(controlEvent).pushBack(Invocation::create(target, action, controlEvent));
    });
}

void Control::removeTargetWithActionForControlEvents(Ref* target, ControlSelector action, int controlEvents)
{
    forEachBit(controlEvents, [&](int controlEvent) {
        Vector<Invocation*>& handlers = dispatchListFor(controlEvent);
        if (!target && !action) {
            handlers.clear();
            // Leaves only the step for this bit; the remaining bits of the mask are still
            // processed.
            return;
        }
        // Matches are gathered first and erased afterwards, since erasing inside the range loop
        // would invalidate its iterators.
        std::vector<Invocation*> matching;
        for (Invocation* invocation : handlers)
            if ((!target || invocation->getTarget() == target) && (!action || invocation->getAction() == action))
                matching.push_back(invocation);
        for (Invocation* invocation : matching)
            handlers.eraseObject(invocation);
    });
}

// ---- touches ------------------------------------------------------------------------------

Point Control::getTouchLocation(Touch* touch)
{
    return convertToNodeSpace(touch->getLocation());
}

Point Control::touchInParent(Touch* touch) const
{
    // Without a parent the world is the parent's space.
    return _parent ? _parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
}

bool Control::isTouchInside(Touch* touch)
{
    // The bounding box is expressed in the parent's space, so the touch has to be converted there
    // too; the point from getTouchLocation, in this node's own space, would not match it.
    return getBoundingBox().contains(touchInParent(touch));
}

bool Control::onTouchBegan(Touch*, Event*)
{
    return false;
}

void Control::onTouchMoved(Touch*, Event*)
{
}

void Control::onTouchEnded(Touch*, Event*)
{
}

void Control::onTouchCancelled(Touch*, Event*)
{
}

void Control::setOpacityModifyRGB(bool modify)
{
    _opacityModifyRGB = modify;
    // Reaches the children present at the time of the call.
    for (Node* child : _children)
        child->setOpacityModifyRGB(modify);
}

} // namespace engine::extension
