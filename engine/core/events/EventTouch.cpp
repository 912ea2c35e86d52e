#include "engine/core/events/EventTouch.h"

#include <cstddef>

namespace engine {

namespace {
// The platform keeps at most this many touches at once.
constexpr size_t TOUCH_SLOTS = 5;
} // namespace

EventTouch::EventTouch()
    : Event(Type::TOUCH)
{
    _touches.reserve(TOUCH_SLOTS);
}

} // namespace engine
