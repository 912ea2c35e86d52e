/*
 * Marks the event as an acceleration and stores the reading in it.
 */
#include "engine/core/events/EventAcceleration.h"

namespace engine {

EventAcceleration::EventAcceleration(const Acceleration& acceleration)
    : Event(Type::ACCELERATION)
    , _acceleration(acceleration)
{
}

} // namespace engine
