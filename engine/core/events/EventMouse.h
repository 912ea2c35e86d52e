#pragma once
/// A mouse button, movement or wheel event.

#include "engine/core/events/Event.h"

namespace engine {

class EventMouse : public Event {
public:
    /// What happened; the numbers are fixed. NONE is never sent.
    enum class MouseEventType {
        NONE = 0,
        MOUSE_DOWN = 1,
        MOUSE_UP = 2,
        MOUSE_MOVE = 3,
        MOUSE_SCROLL = 4,
    };

    /// Button, cursor and scroll all start at zero.
    explicit EventMouse(MouseEventType mouseEventType);

    MouseEventType getMouseEventType() const { return _mouseEventType; }

    /// The button of a press or release.
    int getMouseButton() const { return _mouseButton; }
    void setMouseButton(int button) { _mouseButton = button; }

    /// The cursor position.
    float getCursorX() const { return _x; }
    float getCursorY() const { return _y; }
    void setCursorPosition(float x, float y)
    {
        _x = x;
        _y = y;
    }

    /// The wheel turn of a scroll.
    float getScrollX() const { return _scrollX; }
    float getScrollY() const { return _scrollY; }
    void setScrollData(float scrollX, float scrollY)
    {
        _scrollX = scrollX;
        _scrollY = scrollY;
    }

private:
    MouseEventType _mouseEventType;
    int _mouseButton = 0;
    float _x = 0.0f;
    float _y = 0.0f;
    float _scrollX = 0.0f;
    float _scrollY = 0.0f;
};

} // namespace engine
