#pragma once
/// A listener for mouse buttons, movement and the wheel.

#include "engine/core/events/EventListener.h"

namespace engine {

class EventListenerMouse : public EventListener {
public:
    static const ListenerID LISTENER_ID; ///< "__engine_mouse"

    using MouseCallback = std::function<void(Event*)>;

    /// A new listener, autoreleased; null on failure.
    static EventListenerMouse* create();

    /// Always available.
    bool checkAvailable() override;

    EventListenerMouse* clone() override;

    MouseCallback onMouseDown;
    MouseCallback onMouseUp;
    MouseCallback onMouseMove;
    MouseCallback onMouseScroll;

private:
    friend class EventListener;

    EventListenerMouse() = default;
    [[nodiscard]] bool init();

    /// Picks the function for the event's mouse event type.
    void onEvent(Event* event);
};

} // namespace engine
