/*
 * Fixes a keyboard event's type, key and pressed state at construction; it has no setters.
 */
#include "engine/core/events/EventKeyboard.h"

namespace engine {

EventKeyboard::EventKeyboard(KeyCode keyCode, bool pressed)
    : Event(Type::KEYBOARD)
    , _keyCode(keyCode)
    , _isPressed(pressed)
{
}

} // namespace engine
