#pragma once
/// A listener for the custom events of one name.

#include "engine/core/events/EventListener.h"

namespace engine {

class EventCustom;

class EventListenerCustom : public EventListener {
public:
    using CustomCallback = std::function<void(EventCustom*)>;

    /// A listener for the events named `eventName` (its listener ID) that calls
    /// `callback`; autoreleased, null on failure.
    static EventListenerCustom* create(const ListenerID& eventName, const CustomCallback& callback);

    /// Available when the callback is set.
    bool checkAvailable() override;

    /// Copies the event name and the callback.
    EventListenerCustom* clone() override;

private:
    friend class EventListener;

    EventListenerCustom() = default;
    [[nodiscard]] bool init(const ListenerID& eventName, const CustomCallback& callback);

    CustomCallback _onCustomEvent;
};

} // namespace engine
