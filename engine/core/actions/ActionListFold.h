#pragma once
/// Builds a compound action (Sequence, Spawn) from a list of actions.

#include "engine/core/actions/ExtraAction.h"

#include <initializer_list>

namespace engine {

/// Fold `actions` from the left into pairs made by `Compound::createWithTwoActions`.
/// The list ends at its first null; null when it starts with one. A single
/// action is paired with an ExtraAction.
template <class Compound>
Compound* foldActionList(std::initializer_list<FiniteTimeAction*> actions)
{
    auto it = actions.begin();
    if (it == actions.end() || !*it)
        return nullptr;
    FiniteTimeAction* first = *it++;
    if (it == actions.end() || !*it)
        return Compound::createWithTwoActions(first, ExtraAction::create());
    Compound* folded = Compound::createWithTwoActions(first, *it++);
    for (; folded && it != actions.end() && *it; ++it)
        folded = Compound::createWithTwoActions(folded, *it);
    return folded;
}

} // namespace engine
