/*
 * Builds a listener whose four touch callbacks take whole lists of touches. create yields it with
 * all four empty, and the user fills in those of interest; there is no onEvent here to choose
 * between them.
 */
#include "engine/core/events/EventListenerTouchAllAtOnce.h"

#include "engine/base/CreateWith.h"

namespace engine {

const EventListener::ListenerID EventListenerTouchAllAtOnce::LISTENER_ID = "__engine_touch_all_at_once";

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create()
{
    return createWith("EventListenerTouchAllAtOnce::create", new EventListenerTouchAllAtOnce(),
                      [](EventListenerTouchAllAtOnce* listener) { return listener->init(); });
}

bool EventListenerTouchAllAtOnce::init()
{
    // The dispatcher calls the touch functions itself; the generic entry stays empty.
    return EventListener::init(Type::TOUCH_ALL_AT_ONCE, LISTENER_ID, nullptr);
}

bool EventListenerTouchAllAtOnce::checkAvailable()
{
    // One function is enough, so a caller of these must test each for being empty before calling
    // it.
    return onTouchesBegan || onTouchesMoved || onTouchesEnded || onTouchesCancelled;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::clone()
{
    auto* copy = create();
    if (!copy)
        return nullptr;
    // Empty functions are copied as empty, so the copy is available exactly when this listener is.
    copy->onTouchesBegan = onTouchesBegan;
    copy->onTouchesMoved = onTouchesMoved;
    copy->onTouchesEnded = onTouchesEnded;
    copy->onTouchesCancelled = onTouchesCancelled;
    return copy;
}

} // namespace engine
