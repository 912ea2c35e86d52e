#pragma once
/// A listener for key presses and releases.

#include "engine/core/events/EventKeyboard.h"
#include "engine/core/events/EventListener.h"

namespace engine {

class EventListenerKeyboard : public EventListener {
public:
    static const ListenerID LISTENER_ID; ///< "__engine_keyboard"

    using KeyCallback = std::function<void(EventKeyboard::KeyCode, Event*)>;

    /// A new listener, autoreleased; null on failure.
    static EventListenerKeyboard* create();

    /// Available once either function is set.
    bool checkAvailable() override;

    EventListenerKeyboard* clone() override;

    KeyCallback onKeyPressed;
    KeyCallback onKeyReleased;

private:
    friend class EventListener;

    EventListenerKeyboard() = default;
    [[nodiscard]] bool init();

    /// A press goes to onKeyPressed, a release to onKeyReleased.
    void onEvent(Event* event);
};

} // namespace engine
