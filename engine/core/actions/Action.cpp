/*
 * Gives actions their defaults: done at once, steps and updates that do nothing, and a target that
 * is bound and unbound.
 */
#include "engine/core/actions/Action.h"

#include "engine/base/StringFormat.h"

namespace engine {

std::string Action::getDescription() const
{
    return formatString("<Action | Tag = %d", _tag);
}

bool Action::isDone() const
{
    return true;
}

void Action::startWithTarget(Node* target)
{
    _originalTarget = target;
    _target = target;
}

void Action::stop()
{
    _target = nullptr;
}

void Action::step(float)
{
}

void Action::update(float)
{
}

} // namespace engine
