/*
 * Keeps listeners in two lists, made on demand, and picks the list from the listener's fixed
 * priority at the moment it is added. Nothing is sorted here: new listeners go to the end.
 */
#include "engine/core/events/EventListenerVector.h"

#include "engine/core/events/EventListener.h"

namespace engine {

namespace {
// Registration rarely needs to grow a list.
constexpr size_t LIST_RESERVE = 100;

// Takes the owning pointer by reference so that the list it makes stays with the vector.
void appendTo(std::unique_ptr<EventListenerVector::List>& list, EventListener* listener)
{
    if (!list) {
        list = std::make_unique<EventListenerVector::List>();
        list->reserve(LIST_RESERVE);
    }
    list->push_back(listener);
}

size_t sizeOf(const EventListenerVector::List* list)
{
    return list ? list->size() : 0;
}
} // namespace

EventListenerVector::EventListenerVector() = default;

EventListenerVector::~EventListenerVector() = default;

size_t EventListenerVector::size() const
{
    return sizeOf(_fixedListeners.get()) + sizeOf(_sceneGraphListeners.get());
}

bool EventListenerVector::empty() const
{
    return size() == 0;
}

void EventListenerVector::push_back(EventListener* listener)
{
    // Priority 0 goes to the scene-graph list, while -1 or 5 goes to the fixed one, so the
    // priority must be set before this call.
    appendTo(listener->getFixedPriority() == 0 ? _sceneGraphListeners : _fixedListeners, listener);
}

void EventListenerVector::clearSceneGraphListeners()
{
    _sceneGraphListeners.reset();
}

void EventListenerVector::clearFixedListeners()
{
    _fixedListeners.reset();
}

void EventListenerVector::clear()
{
    clearSceneGraphListeners();
    clearFixedListeners();
}

} // namespace engine
