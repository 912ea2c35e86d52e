/*
 * Plays two actions as one by mapping the shared progress onto whichever half it falls in; longer
 * lists are folded into pairs. _split is the first action's share of the duration, and _last
 * remembers which action is running, so update can finish one before starting the other.
 */
#include "engine/core/actions/Sequence.h"

#include "engine/core/actions/ActionListFold.h"

namespace engine {

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
{
    return createWith("Sequence::createWithTwoActions", new Sequence(),
                      [&](Sequence* action) { return action->initWithTwoActions(first, second); });
}

Sequence* Sequence::createFromList(std::initializer_list<FiniteTimeAction*> actions)
{
    return foldActionList<Sequence>(actions);
}

bool Sequence::initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
{
    if (!first || !second)
        return false;
    if (!initWithDuration(first->getDuration() + second->getDuration()))
        return false;
    _actions[0].reset(first);
    _actions[1].reset(second);
    return true;
}

void Sequence::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _split = _actions[0]->getDuration() / _duration;
    // -1 means that neither action has started in this run.
    _last = -1;
}

void Sequence::stop()
{
    if (_last != -1)
        _actions[_last]->stop();
    ActionInterval::stop();
}

void Sequence::update(float time)
{
    int found = 0;
    float newTime = 0.0f;
    if (time < _split) {
        newTime = _split != 0.0f ? time / _split : 1.0f;
        if (_last == 1) {
            // Played backwards into the first action: rewind the second.
            _actions[1]->update(0.0f);
            _actions[1]->stop();
        }
    } else {
        found = 1;
        // With actions of 1 s and 3 s the split is 0.25, so progress 0.5 gives the second 0.25 /
        // 0.75, about 0.33. A split of 1 would divide by zero, so the second goes straight to its
        // end.
        newTime = _split != 1.0f ? (time - _split) / (1.0f - _split) : 1.0f;
        if (_last == -1) {
            // The first action was skipped over: apply it whole before the second.
            _actions[0]->startWithTarget(_target);
            _actions[0]->update(1.0f);
            _actions[0]->stop();
        } else if (_last == 0) {
            _actions[0]->update(1.0f);
            _actions[0]->stop();
        }
    }
    // An action that is already done is not updated again, which keeps an instant action from
    // being applied twice.
    if (found == _last && _actions[found]->isDone())
        return;
    if (found != _last)
        _actions[found]->startWithTarget(_target);
    _actions[found]->update(newTime);
    _last = found;
}

Sequence* Sequence::reverse()
{
    FiniteTimeAction* second = _actions[1]->reverse();
    FiniteTimeAction* first = _actions[0]->reverse();
    if (!first || !second)
        return nullptr;
    return createWithTwoActions(second, first);
}

Sequence* Sequence::clone() const
{
    return createWithTwoActions(_actions[0]->clone(), _actions[1]->clone());
}

} // namespace engine
