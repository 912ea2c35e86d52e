/*
 * Turns a generic event into a call with an acceleration reading. create runs init, which stores
 * the user's callback and binds the base class's generic entry to onEvent; onEvent then unpacks
 * the reading and passes it on.
 */
#include "engine/core/events/EventListenerAcceleration.h"

#include "engine/base/CreateWith.h"
#include "engine/core/events/EventAcceleration.h"

namespace engine {

const EventListener::ListenerID EventListenerAcceleration::LISTENER_ID = "__engine_acceleration";

EventListenerAcceleration* EventListenerAcceleration::create(const AccelerationCallback& callback)
{
    return createWith("EventListenerAcceleration::create", new EventListenerAcceleration(),
                      [&](EventListenerAcceleration* listener) { return listener->init(callback); });
}

bool EventListenerAcceleration::init(const AccelerationCallback& callback)
{
    onAccelerationEvent = callback;
    // The lambda holds this listener's own address, so clone goes through create to bind a new
    // one.
    return EventListener::init(Type::ACCELERATION, LISTENER_ID, [this](Event* event) { onEvent(event); });
}

void EventListenerAcceleration::onEvent(Event* event)
{
    // An empty callback is possible, since checkAvailable does not test for one.
    if (onAccelerationEvent)
        onAccelerationEvent(static_cast<EventAcceleration*>(event)->getAcceleration(), event);
}

bool EventListenerAcceleration::checkAvailable()
{
    return true;
}

EventListenerAcceleration* EventListenerAcceleration::clone()
{
    return create(onAccelerationEvent);
}

} // namespace engine
