/*
 * Builds a sprite from a named frame, then places it and records that place as its base position,
 * so a later restore brings it back there.
 */
#include "game/ui/ExSprite.h"

#include "engine/base/CreateWith.h"

ExSprite* ExSprite::create(const std::string& frameName, const engine::Point& position)
{
    return engine::createWith("ExSprite::create", new ExSprite(),
                              [&](ExSprite* sprite) { return sprite->initWithFrameAt(frameName, position); });
}

bool ExSprite::initWithFrameAt(const std::string& frameName, const engine::Point& position)
{
    if (!initWithSpriteFrameName(frameName))
        return false;
    setPosition(position);
    setBaseState(position);
    return true;
}
