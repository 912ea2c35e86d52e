/*
 * Builds the title screen from independent actions that together form one timeline. init places
 * the layer, then adds the images and the quit button, and stops at the first step that fails.
 * Each animated widget is created with its final position, moved to a starting point and then sent
 * back by its own actions. Nothing links these actions except their durations, so changing one
 * delay means checking the others.
 */
#include "game/screens/MenuTopLayer.h"

#include "engine/base/CreateWith.h"
#include "engine/core/Director.h"
#include "engine/core/actions/ActionEase.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/DelayTime.h"
#include "engine/core/actions/FadeTo.h"
#include "engine/core/actions/MoveBy.h"
#include "engine/core/actions/RotateBy.h"
#include "engine/core/actions/ScaleTo.h"
#include "engine/core/actions/Sequence.h"
#include "engine/core/actions/Spawn.h"
#include "engine/core/actions/TintTo.h"
#include "game/screens/VisibleArea.h"
#include "game/ui/ExMenu.h"
#include "game/ui/ExMenuItem.h"
#include "game/ui/ExSprite.h"
#include "game/ui/MenuButtons.h"

namespace {
constexpr int FIRST_TITLE_Z = 3;
// Lower than the first image, so the second one comes out from behind it.
constexpr int SECOND_TITLE_Z = 2;
constexpr int MENU_Z = 10;
} // namespace

MenuTopLayer* MenuTopLayer::create()
{
    return engine::createWith("MenuTopLayer::create", new MenuTopLayer(), [](MenuTopLayer* l) { return l->init(); });
}

bool MenuTopLayer::init()
{
    if (!engine::Layer::init())
        return false;
    setBaseState(engine::Point::ZERO);
    setPosition(engine::Point::ZERO);
    return addTitleImages() && addQuitButton();
}

bool MenuTopLayer::addTitleImages()
{
    const VisibleArea area;
    const engine::Point firstBase = area.at(area.width() * 0.5f, area.height() - 60);
    ExSprite* first = ExSprite::create("title0.png", firstBase);
    ExSprite* second = ExSprite::create("title1.png", area.at(area.width() * 0.5f, area.height() - 100));
    if (!first || !second)
        return false;
    addChildWithZOrder(first, FIRST_TITLE_Z);
    addChildWithZOrder(second, SECOND_TITLE_Z);

    // The first image rises out of the dark centre, the second pops out of it.
    first->setPosition(area.centre());
    first->setColor(engine::Color3B(0, 0, 0));
    first->setOpacity(0);
    // One second of fading in while still black, then one second of rising and brightening: the
    // image is in place at 2.0 s.
    first->runAction(engine::Sequence::create(
        engine::FadeIn::create(1.0f), engine::Spawn::create(engine::MoveTo::create(1.0f, firstBase),
                                                            engine::TintTo::create(1.0f, 255, 255, 255))));
    // Starts where the first image ends up, and its 2.0 s delay equals that image's 1.0 + 1.0 s.
    // The move and growth take 0.75 s more, so the title is complete at 2.75 s.
    second->setPosition(firstBase);
    second->setScale(0.5f);
    second->runAction(engine::Sequence::create(
        engine::Hide::create(), engine::DelayTime::create(2.0f), engine::Show::create(),
        engine::EaseBackOut::create(engine::Spawn::create(engine::MoveTo::create(0.75f, second->getBasePosition()),
                                                          engine::ScaleTo::createWithScale(0.75f, 1.0f)))));
    return true;
}

bool MenuTopLayer::addQuitButton()
{
    const VisibleArea area;
    ExMenuItem* quit = createMenuButton("end", area.at(32, 32),
                                        [](engine::Ref*) { engine::Director::getInstance()->end(); });
    ExMenu* menu = quit ? createSoundMenu({quit}) : nullptr;
    if (!menu)
        return false;
    addChildWithZOrder(menu, MENU_Z);
    quit->setPosition(area.at(-100, -100));
    // Arrives at 1.5 + 0.5 = 2.0 s, just as the second image sets off. Only the move is eased. The
    // turn is a full 360 degrees, so the button ends at the angle it started from.
    quit->runAction(engine::Sequence::create(
        engine::DelayTime::create(1.5f),
        engine::Spawn::create(engine::EaseBackOut::create(engine::MoveTo::create(0.5f, quit->getBasePosition())),
                              engine::RotateBy::createWithAngle(0.5f, -360.0f))));
    return true;
}
