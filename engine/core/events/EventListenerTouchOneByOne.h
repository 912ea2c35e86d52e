#pragma once
/// A listener that receives touches one at a time and may claim and swallow them.
///
/// onTouchBegan answers whether the listener claims the touch; only claimed
/// touches bring onTouchMoved, onTouchEnded and onTouchCancelled. A swallowing
/// listener keeps the touches it claims from every listener asked after it.
///
/// Usage:
/// \code
/// auto* listener = EventListenerTouchOneByOne::create();
/// listener->onTouchBegan = [](Touch* touch, Event*) { return hits(touch); };
/// listener->setSwallowTouches(true);
/// dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
/// \endcode

#include "engine/core/events/EventListener.h"

#include <vector>

namespace engine {

class Touch;

class EventListenerTouchOneByOne : public EventListener {
public:
    static const ListenerID LISTENER_ID; ///< "__engine_touch_one_by_one"

    /// A new listener, autoreleased; null on failure.
    static EventListenerTouchOneByOne* create();

    /// Available once onTouchBegan is set.
    bool checkAvailable() override;

    /// Also copies the claimed touches and the swallow flag.
    EventListenerTouchOneByOne* clone() override;

    /// Keep claimed touches from the listeners asked later.
    void setSwallowTouches(bool needSwallow);
    bool isSwallowTouches() const { return _needSwallow; }

    /// The touches this listener claimed and that have not ended; not retained.
    const std::vector<Touch*>& getClaimedTouches() const { return _claimedTouches; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    friend class EventListener;
    friend class EventDispatcher;

    EventListenerTouchOneByOne() = default;
    [[nodiscard]] bool init();

    std::vector<Touch*> _claimedTouches;
    bool _needSwallow = false;
};

} // namespace engine
