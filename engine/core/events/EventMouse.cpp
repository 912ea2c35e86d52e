/*
 * Tags the base event as a mouse event and stores its type.
 */
#include "engine/core/events/EventMouse.h"

namespace engine {

EventMouse::EventMouse(MouseEventType mouseEventType)
    : Event(Type::MOUSE)
    , _mouseEventType(mouseEventType)
{
}

} // namespace engine
