#include "engine/core/actions/ExtraAction.h"

namespace engine {

ExtraAction* ExtraAction::create()
{
    auto* action = new ExtraAction();
    action->autorelease();
    return action;
}

void ExtraAction::step(float)
{
}

void ExtraAction::update(float)
{
}

ExtraAction* ExtraAction::reverse()
{
    return create();
}

ExtraAction* ExtraAction::clone() const
{
    return create();
}

} // namespace engine
