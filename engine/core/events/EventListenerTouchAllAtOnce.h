#pragma once
/// A listener that receives every touch of an event at once, after the
/// one-by-one listeners have taken the touches they swallow.

#include "engine/core/events/EventListener.h"

#include <vector>

namespace engine {

class Touch;

class EventListenerTouchAllAtOnce : public EventListener {
public:
    static const ListenerID LISTENER_ID; ///< "__engine_touch_all_at_once"

    using TouchesCallback = std::function<void(const std::vector<Touch*>&, Event*)>;

    /// A new listener, autoreleased; null on failure.
    static EventListenerTouchAllAtOnce* create();

    /// Available once any of the four functions is set.
    bool checkAvailable() override;

    EventListenerTouchAllAtOnce* clone() override;

    TouchesCallback onTouchesBegan;
    TouchesCallback onTouchesMoved;
    TouchesCallback onTouchesEnded;
    TouchesCallback onTouchesCancelled;

private:
    friend class EventListener;

    EventListenerTouchAllAtOnce() = default;
    [[nodiscard]] bool init();
};

} // namespace engine
