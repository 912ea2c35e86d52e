/*
 * A window-sized node that turns touch, keyboard and accelerometer input on and off by adding and
 * removing dispatcher listeners. Each switch stores its flag, builds a listener whose callbacks
 * forward to the layer's own handlers, and hands it to replaceListener, which keeps the slot and
 * the dispatcher in step. Touch mode and swallowing are read only while a touch listener is being
 * built, so changing either one rebuilds a listener that is in use.
 */
#include "engine/core/Layer.h"

#include "engine/base/CreateWith.h"
#include "engine/base/Log.h"
#include "engine/base/StringFormat.h"
#include "engine/core/Director.h"
#include "engine/core/events/EventDispatcher.h"
#include "engine/core/events/EventListenerAcceleration.h"
#include "engine/core/events/EventListenerKeyboard.h"
#include "engine/core/events/EventListenerTouchAllAtOnce.h"
#include "engine/core/events/EventListenerTouchOneByOne.h"

namespace engine {

// ---- creation and destruction ----------------------------------------------

Layer* Layer::create()
{
    return createWith("Layer::create", new Layer(), [](Layer* layer) { return layer->init(); });
}

Layer::Layer()
{
    // The anchor is the layer's middle, at half its width and height, but this flag keeps it out
    // of positioning.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
}

// The node's own destructor takes the listeners out of the dispatcher; the
// listeners' handles release them before it runs.
Layer::~Layer() = default;

bool Layer::init()
{
    // The size is copied once, here. A layer initialised before a view is attached gets size zero,
    // because the Director's window size is still zero then.
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

std::string Layer::getDescription() const
{
    return formatString("<Layer | Tag = %d>", _tag);
}

// ---- switches ------------------------------------------------------------------

void Layer::replaceListener(RefPtr<EventListener>& slot, EventListener* listener)
{
    // The old listener must leave the dispatcher before the slot is overwritten, since the slot is
    // what identifies it. A null listener just empties the slot.
    if (slot && _eventDispatcher)
        _eventDispatcher->removeEventListener(slot.get());
    slot.reset(listener);
    if (listener && _eventDispatcher)
        _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
}

void Layer::setTouchEnabled(bool enabled)
{
    if (enabled == _touchEnabled)
        return;
    _touchEnabled = enabled;
    if (!enabled) {
        replaceListener(_touchListener, nullptr);
        return;
    }
    // The flag was off until now, so the slot is normally empty; a listener already there is kept
    // rather than replaced.
    if (_touchListener)
        return;
    replaceListener(_touchListener, makeTouchListener());
}

EventListener* Layer::makeTouchListener()
{
    // The mode picks the listener class: ONE_BY_ONE gets single-touch callbacks, any other value
    // gets callbacks taking a vector of touches. The callbacks hold a plain pointer to the layer,
    // so the listener must not fire after the layer is gone.
    if (_touchMode == TouchMode::ONE_BY_ONE) {
        EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
        if (!listener)
            return nullptr;
        // Swallowing is set only on this kind of listener; the all-at-once one below ignores the
        // setting.
        listener->setSwallowTouches(_swallowsTouches);
        listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
        listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
        listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
        listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
        return listener;
    }
    EventListenerTouchAllAtOnce* listener = EventListenerTouchAllAtOnce::create();
    if (!listener)
        return nullptr;
    using Touches = const std::vector<Touch*>&;
    listener->onTouchesBegan = [this](Touches touches, Event* event) { onTouchesBegan(touches, event); };
    listener->onTouchesMoved = [this](Touches touches, Event* event) { onTouchesMoved(touches, event); };
    listener->onTouchesEnded = [this](Touches touches, Event* event) { onTouchesEnded(touches, event); };
    listener->onTouchesCancelled = [this](Touches touches, Event* event) { onTouchesCancelled(touches, event); };
    return listener;
}

void Layer::reinstallTouchListener()
{
    // With touch off, the new setting is only stored and takes effect when touch is next enabled.
    if (!_touchEnabled)
        return;
    // Switching off first is required: setTouchEnabled returns early when the value is unchanged,
    // so enabling alone would leave the old listener in place.
    setTouchEnabled(false);
    setTouchEnabled(true);
}

void Layer::setTouchMode(TouchMode mode)
{
    if (mode == _touchMode)
        return;
    _touchMode = mode;
    reinstallTouchListener();
}

void Layer::setSwallowsTouches(bool swallowsTouches)
{
    if (swallowsTouches == _swallowsTouches)
        return;
    _swallowsTouches = swallowsTouches;
    reinstallTouchListener();
}

void Layer::setKeyboardEnabled(bool enabled)
{
    if (enabled == _keyboardEnabled)
        return;
    _keyboardEnabled = enabled;
    // Unlike touch, the keyboard has no further settings, so the listener is built on enabling and
    // dropped on disabling, with no rebuild in between.
    replaceListener(_keyboardListener, enabled ? makeKeyboardListener() : nullptr);
}

EventListener* Layer::makeKeyboardListener()
{
    EventListenerKeyboard* listener = EventListenerKeyboard::create();
    if (!listener)
        return nullptr;
    listener->onKeyPressed = [this](EventKeyboard::KeyCode key, Event* event) { onKeyPressed(key, event); };
    listener->onKeyReleased = [this](EventKeyboard::KeyCode key, Event* event) { onKeyReleased(key, event); };
    return listener;
}

void Layer::setAccelerometerEnabled(bool enabled)
{
    if (enabled == _accelerometerEnabled)
        return;
    _accelerometerEnabled = enabled;
    replaceListener(_accelerationListener, enabled ? makeAccelerationListener() : nullptr);
}

EventListener* Layer::makeAccelerationListener()
{
    return EventListenerAcceleration::create(
        [this](Acceleration* acceleration, Event* event) { onAcceleration(acceleration, event); });
}

// ---- default handlers ------------------------------------------------------------

bool Layer::onTouchBegan(Touch*, Event*)
{
    // This answer goes back through the one-by-one listener's onTouchBegan callback; the
    // all-at-once handlers return nothing.
    return true;
}

void Layer::onTouchMoved(Touch*, Event*) {}
void Layer::onTouchEnded(Touch*, Event*) {}
void Layer::onTouchCancelled(Touch*, Event*) {}
void Layer::onTouchesBegan(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesMoved(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesEnded(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesCancelled(const std::vector<Touch*>&, Event*) {}
void Layer::onAcceleration(Acceleration*, Event*) {}
void Layer::onKeyPressed(EventKeyboard::KeyCode, Event*) {}
void Layer::onKeyReleased(EventKeyboard::KeyCode, Event*) {}

} // namespace engine
