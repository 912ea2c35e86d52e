/*
 * Plays two actions side by side by giving both the same progress. For that to work they must last
 * equally long, so initialisation wraps the shorter in a sequence that ends with a wait. Longer
 * lists are folded into pairs.
 */
#include "engine/core/actions/Spawn.h"

#include "engine/core/actions/ActionListFold.h"
#include "engine/core/actions/DelayTime.h"
#include "engine/core/actions/Sequence.h"

#include <algorithm>

namespace engine {
namespace {

// `action` followed by a wait of `padding` seconds.
FiniteTimeAction* padded(FiniteTimeAction* action, float padding)
{
    return Sequence::createWithTwoActions(action, DelayTime::create(padding));
}

} // namespace

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
{
    return createWith("Spawn::createWithTwoActions", new Spawn(),
                      [&](Spawn* action) { return action->initWithTwoActions(first, second); });
}

Spawn* Spawn::createFromList(std::initializer_list<FiniteTimeAction*> actions)
{
    return foldActionList<Spawn>(actions);
}

bool Spawn::initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
{
    if (!first || !second)
        return false;
    const float d1 = first->getDuration();
    const float d2 = second->getDuration();
    if (!initWithDuration(std::max(d1, d2)))
        return false;
    // With durations of 1 s and 0.5 s, the second becomes a sequence of itself and a 0.5 s wait;
    // equal durations need no padding.
    FiniteTimeAction* one = d2 > d1 ? padded(first, d2 - d1) : first;
    FiniteTimeAction* two = d1 > d2 ? padded(second, d1 - d2) : second;
    // Padding can fail to produce an action, so the results are tested again before either is
    // kept.
    if (!one || !two)
        return false;
    _one.reset(one);
    _two.reset(two);
    return true;
}

void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _one->startWithTarget(target);
    _two->startWithTarget(target);
}

void Spawn::stop()
{
    _one->stop();
    _two->stop();
    ActionInterval::stop();
}

void Spawn::update(float time)
{
    _one->update(time);
    _two->update(time);
}

Spawn* Spawn::reverse()
{
    FiniteTimeAction* one = _one->reverse();
    FiniteTimeAction* two = _two->reverse();
    if (!one || !two)
        return nullptr;
    // A padded side reverses with its wait in front, so the shorter action then plays at the end.
    return createWithTwoActions(one, two);
}

Spawn* Spawn::clone() const
{
    return createWithTwoActions(_one->clone(), _two->clone());
}

} // namespace engine
