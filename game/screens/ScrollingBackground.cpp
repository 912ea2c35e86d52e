/*
 * Sets up the tiled layer fully, with its scroll already started, before adding it to the screen,
 * so a failed creation returns null and leaves the screen's children as they were.
 */
#include "game/screens/ScrollingBackground.h"

#include "engine/base/Color3B.h"
#include "engine/render/BlendFunc.h"
#include "game/ui/ExLoopLayer.h"

ExLoopLayer* addScrollingBackground(engine::Node* screen, const engine::Color3B& tint, int zOrder)
{
    ExLoopLayer* background = ExLoopLayer::create("bg.png", -16.0f, 8.0f);
    if (!background)
        return nullptr;
    background->setPosition(engine::Point(0, 0));
    background->setColor(tint);
    background->setBlendFunc(engine::BlendFunc::NONE);
    background->setBaseEnabled(false);
    background->startScroll();
    screen->addChildWithZOrder(background, zOrder);
    return background;
}
