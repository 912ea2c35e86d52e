#include "game/screens/DrawnCursor.h"

#include "engine/core/Node.h"
#include "engine/core/events/EventDispatcher.h"
#include "engine/core/events/EventListenerMouse.h"
#include "engine/core/events/EventMouse.h"
#include "game/GameHelpers.h"
#include "game/ui/ExSprite.h"

#include <optional>

ExSprite* addDrawnCursor(engine::Node* screen, int zOrder)
{
    ExSprite* cursor = ExSprite::create("cursor.png", getMouseLocationInView());
    if (!cursor)
        return nullptr;
    cursor->setAnchorPoint(engine::Point(0.0f, 1.0f));
    cursor->setBaseEnabled(false);
    screen->addChildWithZOrder(cursor, zOrder);
    auto* listener = engine::EventListenerMouse::create();
    listener->onMouseMove = [cursor](engine::Event* event) {
        const auto* mouse = static_cast<const engine::EventMouse*>(event);
        if (const std::optional<engine::Point> location = getEventLocationInView(*mouse))
            cursor->setPosition(*location);
    };
    screen->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, screen);
    return cursor;
}
