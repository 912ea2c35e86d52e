#pragma once
/// A touch event: one phase (began, moved, ended, cancelled) of one or more touches.

#include "engine/core/events/Event.h"

#include <vector>

namespace engine {

class Touch;

class EventTouch : public Event {
public:
    /// The phase of the touches; the numbers are fixed.
    enum class EventCode {
        BEGAN = 0,
        MOVED = 1,
        ENDED = 2,
        CANCELLED = 3,
    };

    /// Room for the five touches of the platform's touch table is reserved.
    EventTouch();

    EventCode getEventCode() const { return _eventCode; }
    void setEventCode(EventCode eventCode) { _eventCode = eventCode; }

    /// The touches of this event; not retained, they must outlive the dispatch.
    const std::vector<Touch*>& getTouches() const { return _touches; }
    void setTouches(const std::vector<Touch*>& touches) { _touches = touches; }

private:
    EventCode _eventCode = EventCode::BEGAN;
    std::vector<Touch*> _touches;
};

} // namespace engine
