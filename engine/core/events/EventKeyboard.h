#pragma once
/// A key press or release.

#include "engine/core/events/Event.h"

namespace engine {

class EventKeyboard : public Event {
public:
    /// Engine key codes, as the window bridge's key table yields them. Printable
    /// keys carry their character code (letters in lower case: 'a' is 97); the
    /// keypad's digits and punctuation share the codes of the main keys; keys
    /// without an engine code yield KEY_NONE.
    enum class KeyCode : int {
        KEY_NONE = 0,
        KEY_BACKSPACE = 8,
        KEY_TAB = 9,
        KEY_PAUSE = 19,
        KEY_ESCAPE = 27,
        KEY_SPACE = 32,
        KEY_F1 = 190,
        KEY_F2 = 191,
        KEY_F3 = 192,
        KEY_F4 = 193,
        KEY_F5 = 194,
        KEY_F6 = 195,
        KEY_F7 = 196,
        KEY_F8 = 197,
        KEY_F9 = 198,
        KEY_F10 = 199,
        KEY_F11 = 200,
        KEY_F12 = 201,
        KEY_SHIFT = 225,
        KEY_CTRL = 227,
        KEY_CAPS_LOCK = 229,
        KEY_ALT = 233,
        KEY_SCROLL_LOCK = 4116,
        KEY_LEFT_ARROW = 4177,
        KEY_UP_ARROW = 4178,
        KEY_RIGHT_ARROW = 4179,
        KEY_DOWN_ARROW = 4180,
        KEY_END = 4183,
        KEY_PRINT = 4193,
        KEY_INSERT = 4195,
        KEY_NUM_LOCK = 4223,
        KEY_ENTER = 4237,
        KEY_KP_MULTIPLY = 4266,
        KEY_KP_PLUS = 4267,
        KEY_KP_MINUS = 4269,
        KEY_KP_DIVIDE = 4271,
        KEY_PG_DOWN = 4275,
        KEY_HOME = 4279,
        KEY_PG_UP = 4281,
        KEY_SUPER = 4333,
        KEY_DELETE = 4351,
    };

    /// `pressed` is true for a press, false for a release.
    EventKeyboard(KeyCode keyCode, bool pressed);

    KeyCode getKeyCode() const { return _keyCode; }
    bool isPressed() const { return _isPressed; }

private:
    KeyCode _keyCode;
    bool _isPressed;
};

} // namespace engine
