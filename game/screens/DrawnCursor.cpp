#include "game/screens/DrawnCursor.h"

#include "engine/base/CreateWith.h"
#include "engine/core/Node.h"
#include "engine/core/events/EventDispatcher.h"
#include "engine/core/events/EventListenerMouse.h"
#include "engine/core/events/EventMouse.h"
#include "game/GameHelpers.h"
#include "game/ui/ExSprite.h"

#include <optional>

namespace {

/// The cursor sprite, which also takes the mouse's place when its screen
/// starts to take input.
class DrawnCursor : public ExSprite {
public:
    static DrawnCursor* create()
    {
        return engine::createWith("DrawnCursor::create", new DrawnCursor(), [](DrawnCursor* cursor) {
            return cursor->initWithFrameAt("cursor.png", getMouseLocationInView());
        });
    }

    /// NOTE: a scene transition dispatches no events, so the moves made while
    /// the screen faded in never reached the listener: without this the
    /// cursor would wait where the last screen was left until the next move.
    void onEnterTransitionDidFinish() override
    {
        ExSprite::onEnterTransitionDidFinish();
        setPosition(getMouseLocationInView());
    }
};

} // namespace

ExSprite* addDrawnCursor(engine::Node* screen, int zOrder)
{
    DrawnCursor* cursor = DrawnCursor::create();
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
