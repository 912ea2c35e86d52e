#pragma once
/// A named event; it reaches the custom listeners registered for its name.

#include "engine/core/events/Event.h"

#include <string>

namespace engine {

class EventCustom : public Event {
public:
    explicit EventCustom(std::string eventName);

    const std::string& getEventName() const { return _eventName; }

    /// Data for the listeners; not owned.
    void* getUserData() const { return _userData; }
    void setUserData(void* userData) { _userData = userData; }

private:
    void* _userData = nullptr;
    std::string _eventName;
};

} // namespace engine
