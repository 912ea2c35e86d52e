#pragma once
/// An accelerometer reading wrapped for the dispatcher.

#include "engine/core/events/Acceleration.h"
#include "engine/core/events/Event.h"

namespace engine {

class EventAcceleration : public Event {
public:
    explicit EventAcceleration(const Acceleration& acceleration);

    /// The reading; the listener hands this record to its callback.
    Acceleration* getAcceleration() { return &_acceleration; }

private:
    Acceleration _acceleration;
};

} // namespace engine
