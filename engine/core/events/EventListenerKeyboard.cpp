/*
 * Routes one generic entry to either of two key callbacks. The callbacks are public and empty
 * after create, so the user sets them before the listener can pass checkAvailable.
 */
#include "engine/core/events/EventListenerKeyboard.h"

#include "engine/base/CreateWith.h"

namespace engine {

const EventListener::ListenerID EventListenerKeyboard::LISTENER_ID = "__engine_keyboard";

EventListenerKeyboard* EventListenerKeyboard::create()
{
    return createWith("EventListenerKeyboard::create", new EventListenerKeyboard(),
                      [](EventListenerKeyboard* listener) { return listener->init(); });
}

bool EventListenerKeyboard::init()
{
    return EventListener::init(Type::KEYBOARD, LISTENER_ID, [this](Event* event) { onEvent(event); });
}

void EventListenerKeyboard::onEvent(Event* event)
{
    auto* keyboardEvent = static_cast<EventKeyboard*>(event);
    // Bound by reference, so no function object is copied per key event; either one may be empty
    // while the other is set.
    const KeyCallback& callback = keyboardEvent->isPressed() ? onKeyPressed : onKeyReleased;
    if (callback)
        callback(keyboardEvent->getKeyCode(), event);
}

bool EventListenerKeyboard::checkAvailable()
{
    return onKeyPressed || onKeyReleased;
}

EventListenerKeyboard* EventListenerKeyboard::clone()
{
    auto* copy = create();
    if (!copy)
        return nullptr;
    // The generic entry is not copied, because create has already bound it to the copy.
    copy->onKeyPressed = onKeyPressed;
    copy->onKeyReleased = onKeyReleased;
    return copy;
}

} // namespace engine
