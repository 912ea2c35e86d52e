/*
 * Delivers events of one name to a user callback. The name doubles as the listener ID, and the
 * generic entry set in init casts the event before passing it on.
 */
#include "engine/core/events/EventListenerCustom.h"

#include "engine/base/CreateWith.h"
#include "engine/core/events/EventCustom.h"

namespace engine {

EventListenerCustom* EventListenerCustom::create(const ListenerID& eventName, const CustomCallback& callback)
{
    return createWith("EventListenerCustom::create", new EventListenerCustom(),
                      [&](EventListenerCustom* listener) { return listener->init(eventName, callback); });
}

bool EventListenerCustom::init(const ListenerID& eventName, const CustomCallback& callback)
{
    _onCustomEvent = callback;
    return EventListener::init(Type::CUSTOM, eventName, [this](Event* event) {
        if (_onCustomEvent)
            _onCustomEvent(static_cast<EventCustom*>(event));
    });
}

bool EventListenerCustom::checkAvailable()
{
    // init fills _onEvent, so after create the answer depends on whether the given callback was
    // empty.
    return _onEvent && _onCustomEvent;
}

EventListenerCustom* EventListenerCustom::clone()
{
    return create(getListenerID(), _onCustomEvent);
}

} // namespace engine
