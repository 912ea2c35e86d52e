/*
 * Spreads the mouse events that reach one generic entry over four public callbacks, chosen by the
 * event's type. create leaves all four empty, and each may stay so, because onEvent tests the
 * chosen one before calling it.
 */
#include "engine/core/events/EventListenerMouse.h"

#include "engine/base/CreateWith.h"
#include "engine/core/events/EventMouse.h"

namespace engine {

const EventListener::ListenerID EventListenerMouse::LISTENER_ID = "__engine_mouse";

EventListenerMouse* EventListenerMouse::create()
{
    return createWith("EventListenerMouse::create", new EventListenerMouse(),
                      [](EventListenerMouse* listener) { return listener->init(); });
}

bool EventListenerMouse::init()
{
    return EventListener::init(Type::MOUSE, LISTENER_ID, [this](Event* event) { onEvent(event); });
}

void EventListenerMouse::onEvent(Event* event)
{
    // A pointer to the member avoids copying the function object; each case below sets it.
    const MouseCallback* callback = nullptr;
    switch (static_cast<EventMouse*>(event)->getMouseEventType()) {
    case EventMouse::MouseEventType::MOUSE_DOWN:
        callback = &onMouseDown;
        break;
    case EventMouse::MouseEventType::MOUSE_UP:
        callback = &onMouseUp;
        break;
    case EventMouse::MouseEventType::MOUSE_MOVE:
        callback = &onMouseMove;
        break;
    case EventMouse::MouseEventType::MOUSE_SCROLL:
        callback = &onMouseScroll;
        break;
    default:
        // Leaves before the dereference below, as no callback was chosen and the pointer is still
        // null.
        return;
    }
    if (*callback)
        (*callback)(event);
}

bool EventListenerMouse::checkAvailable()
{
    return true;
}

EventListenerMouse* EventListenerMouse::clone()
{
    auto* copy = create();
    if (!copy)
        return nullptr;
    // Only the user's functions are copied; create bound the generic entry to the copy itself.
    copy->onMouseDown = onMouseDown;
    copy->onMouseUp = onMouseUp;
    copy->onMouseMove = onMouseMove;
    copy->onMouseScroll = onMouseScroll;
    return copy;
}

} // namespace engine
