/*
 * Sets up the state shared by the concrete listeners, whose own init functions each pass in their
 * kind, ID and generic callback.
 */
#include "engine/core/events/EventListener.h"

namespace engine {

EventListener::EventListener() = default;

EventListener::~EventListener() = default;

bool EventListener::init(Type type, const ListenerID& listenerID, std::function<void(Event*)> callback)
{
    _type = type;
    _listenerID = listenerID;
    _onEvent = std::move(callback);
    _isRegistered = false;
    _paused = true;
    return true;
}

} // namespace engine
