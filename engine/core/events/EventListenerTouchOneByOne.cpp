/*
 * Builds a listener that is asked about single touches, and holds its callbacks, its list of
 * claimed touches and its swallow flag. The list is only stored and copied here; the dispatcher, a
 * friend class, has access to it.
 */
#include "engine/core/events/EventListenerTouchOneByOne.h"

#include "engine/base/CreateWith.h"

namespace engine {

const EventListener::ListenerID EventListenerTouchOneByOne::LISTENER_ID = "__engine_touch_one_by_one";

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create()
{
    return createWith("EventListenerTouchOneByOne::create", new EventListenerTouchOneByOne(),
                      [](EventListenerTouchOneByOne* listener) { return listener->init(); });
}

bool EventListenerTouchOneByOne::init()
{
    // The dispatcher calls the touch functions itself; the generic entry stays empty.
    return EventListener::init(Type::TOUCH_ONE_BY_ONE, LISTENER_ID, nullptr);
}

bool EventListenerTouchOneByOne::checkAvailable()
{
    // The other three may stay empty, since without onTouchBegan no touch could be claimed for
    // them. The cast is needed because the function's conversion to bool is explicit.
    return static_cast<bool>(onTouchBegan);
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone()
{
    auto* copy = create();
    if (!copy)
        return nullptr;
    copy->onTouchBegan = onTouchBegan;
    copy->onTouchMoved = onTouchMoved;
    copy->onTouchEnded = onTouchEnded;
    copy->onTouchCancelled = onTouchCancelled;
    copy->_claimedTouches = _claimedTouches;
    copy->_needSwallow = _needSwallow;
    return copy;
}

void EventListenerTouchOneByOne::setSwallowTouches(bool needSwallow)
{
    _needSwallow = needSwallow;
}

} // namespace engine
