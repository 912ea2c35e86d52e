/*
 * Builds an autoreleased handler that holds a target, a member function and one event bit, and
 * calls it for a sender.
 */
#include "engine/widgets/Invocation.h"

namespace engine::extension {

Invocation* Invocation::create(Ref* target, ControlSelector action, int controlEvent)
{
    auto* invocation = new Invocation(target, action, controlEvent);
    invocation->autorelease();
    return invocation;
}

void Invocation::invoke(Ref* sender) const
{
    if (_target && _action)
        (_target->*_action)(sender, _controlEvent);
}

} // namespace engine::extension
