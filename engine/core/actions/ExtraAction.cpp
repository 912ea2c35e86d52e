/*
 * Fills a slot in a compound action: stepping and updating do nothing, and reversing or cloning
 * simply makes another such action.
 */
#include "engine/core/actions/ExtraAction.h"

#include "engine/base/CreateWith.h"

namespace engine {

ExtraAction* ExtraAction::create()
{
    return createWith("ExtraAction::create", new ExtraAction(), [](ExtraAction*) { return true; });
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
