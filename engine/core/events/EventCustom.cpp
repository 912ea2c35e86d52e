/*
 * Marks the event as custom and moves the name in.
 */
#include "engine/core/events/EventCustom.h"

#include <utility>

namespace engine {

EventCustom::EventCustom(std::string eventName)
    : Event(Type::CUSTOM)
    , _eventName(std::move(eventName))
{
}

} // namespace engine
