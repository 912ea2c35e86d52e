/*
 * Keeps a target state for each widget and drives an engine node back to it. The accessors touch
 * nothing but the stored fields, so changing a base value shows no effect on screen until the next
 * restore. `restoreBaseState` alone writes to the node, reading its targets through the virtual
 * getters, so an override can change what a restore aims for.
 */
#include "game/ui/ExProtocol.h"

#include "engine/core/Node.h"
#include "engine/core/actions/FadeTo.h"
#include "engine/core/actions/MoveBy.h"
#include "engine/core/actions/RotateTo.h"
#include "engine/core/actions/ScaleTo.h"
#include "engine/core/actions/Spawn.h"
#include "engine/core/actions/TintTo.h"

using engine::Color3B;
using engine::Point;

Point ExProtocol::getBasePosition() const { return basePosition_; }
void ExProtocol::setBasePosition(const Point& position) { basePosition_ = position; }
float ExProtocol::getBaseScale() const { return baseScale_; }
void ExProtocol::setBaseScale(float scale) { baseScale_ = scale; }
float ExProtocol::getBaseRotation() const { return baseRotation_; }
void ExProtocol::setBaseRotation(float rotation) { baseRotation_ = rotation; }
std::uint8_t ExProtocol::getBaseOpacity() const { return baseOpacity_; }
void ExProtocol::setBaseOpacity(std::uint8_t opacity) { baseOpacity_ = opacity; }
Color3B ExProtocol::getBaseColor() const { return baseColor_; }
void ExProtocol::setBaseColor(const Color3B& color) { baseColor_ = color; }
bool ExProtocol::isBaseEnabled() const { return baseEnabled_; }
void ExProtocol::setBaseEnabled(bool enabled) { baseEnabled_ = enabled; }

void ExProtocol::setBaseState(const Point& position)
{
    setBasePosition(position);
    setBaseScale(1.0f);
    setBaseRotation(0.0f);
    setBaseOpacity(255);
    setBaseColor(Color3B(255, 255, 255));
    setBaseEnabled(true);
}

bool restoreBaseState(ExProtocol* widget, float duration)
{
    // `ExProtocol` is no node itself, so this casts across to the widget's other base class. A
    // null `widget` also gives null here, which is why the enabled flag is read second.
    auto* node = dynamic_cast<engine::Node*>(widget);
    if (node == nullptr || !widget->isBaseEnabled())
        return false;
    // Must come before the new values: a move or fade still running would go on overwriting them.
    // It also ends an earlier restore that has not finished.
    node->stopAllActions();
    node->setVisible(true);
    const Color3B color = widget->getBaseColor();
    if (duration <= 0.0f) {
        node->setPosition(widget->getBasePosition());
        node->setRotation(widget->getBaseRotation());
        node->setScale(widget->getBaseScale());
        node->setOpacity(widget->getBaseOpacity());
        node->setColor(color);
        return true;
    }
    // Spawn runs the five actions in parallel, so with one shared duration they end together.
    node->runAction(engine::Spawn::create(engine::MoveTo::create(duration, widget->getBasePosition()),
                                          engine::RotateTo::create(duration, widget->getBaseRotation()),
                                          engine::ScaleTo::createWithScale(duration, widget->getBaseScale()),
                                          engine::FadeTo::create(duration, widget->getBaseOpacity()),
                                          engine::TintTo::create(duration, color.r, color.g, color.b)));
    return true;
}
