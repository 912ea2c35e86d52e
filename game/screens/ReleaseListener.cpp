/*
 * Wraps the engine's touch and key listeners so that a caller supplies one callback for the
 * release. Both are registered with the node's scene-graph priority, which ties their order and
 * lifetime to that node.
 */
#include "game/screens/ReleaseListener.h"

#include "engine/core/Node.h"
#include "engine/core/events/EventDispatcher.h"
#include "engine/core/events/EventListenerKeyboard.h"
#include "engine/core/events/EventListenerTouchOneByOne.h"

#include <utility>

void addReleaseListener(engine::Node* node, std::function<void()> onRelease)
{
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Claiming the touch here is required: the engine reports the end of a touch just to listeners
    // that accepted its beginning. As touches are swallowed, listeners behind this node do not get
    // them.
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener->onTouchEnded = [onRelease = std::move(onRelease)](engine::Touch*, engine::Event*) { onRelease(); };
    node->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
}

void addKeyReleaseListener(engine::Node* node, engine::EventKeyboard::KeyCode key, std::function<void()> onRelease)
{
    auto* listener = engine::EventListenerKeyboard::create();
    // Every key's release arrives here, so others are filtered out.
    listener->onKeyReleased = [key, onRelease = std::move(onRelease)](engine::EventKeyboard::KeyCode released,
                                                                      engine::Event*) {
        if (released == key)
            onRelease();
    };
    node->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
}
