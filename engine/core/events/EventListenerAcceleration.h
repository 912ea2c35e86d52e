#pragma once
/// A listener for accelerometer readings (none are produced on this platform).

#include "engine/core/events/Acceleration.h"
#include "engine/core/events/EventListener.h"

namespace engine {

class EventListenerAcceleration : public EventListener {
public:
    static const ListenerID LISTENER_ID; ///< "__engine_acceleration"

    using AccelerationCallback = std::function<void(Acceleration*, Event*)>;

    /// A new listener calling `callback`, autoreleased; null on failure.
    static EventListenerAcceleration* create(const AccelerationCallback& callback);

    /// Always available.
    bool checkAvailable() override;

    EventListenerAcceleration* clone() override;

    AccelerationCallback onAccelerationEvent;

private:
    friend class EventListener;

    EventListenerAcceleration() = default;
    [[nodiscard]] bool init(const AccelerationCallback& callback);

    /// Hands the event's reading to onAccelerationEvent.
    void onEvent(Event* event);
};

} // namespace engine
