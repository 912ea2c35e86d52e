#include "game/screens/ReleaseListener.h"

#include "engine/core/Node.h"
#include "engine/core/events/EventDispatcher.h"
#include "engine/core/events/EventListenerTouchOneByOne.h"

void addReleaseListener(engine::Node* node, std::function<void()> onRelease)
{
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener->onTouchEnded = [onRelease = std::move(onRelease)](engine::Touch*, engine::Event*) { onRelease(); };
    node->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
}
