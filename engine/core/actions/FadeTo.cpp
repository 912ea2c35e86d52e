/*
 * Interpolates the target's opacity from the value read at start to a goal. The plain fade keeps a
 * fixed goal, while the in and out fades work theirs out again at each start, from a linked fade
 * if they have one. Reversing either of those two creates the opposite fade and links it back to
 * this one.
 */
#include "engine/core/actions/FadeTo.h"

#include "engine/core/Node.h"
#include "engine/core/actions/ByteLerp.h"

namespace engine {

// ---- FadeTo ----------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, std::uint8_t opacity)
{
    return createWith("FadeTo::create", new FadeTo(),
                      [&](FadeTo* action) { return action->initWithDuration(duration, opacity); });
}

bool FadeTo::initWithDuration(float duration, std::uint8_t opacity)
{
    if (!ActionInterval::initWithDuration(duration))
        return false;
    _toOpacity = opacity;
    return true;
}

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target)
        _fromOpacity = target->getOpacity();
}

void FadeTo::update(float time)
{
    if (_target)
        _target->setOpacity(lerpByte(_fromOpacity, _toOpacity, time));
}

FadeTo* FadeTo::reverse()
{
    return nullptr;
}

FadeTo* FadeTo::clone() const
{
    return create(_duration, _toOpacity);
}

std::uint8_t FadeTo::linkedStartOr(std::uint8_t unlinked) const
{
    // Read when the reversed fade starts, not when it is created, so the linked fade must have
    // started by then to have recorded its opacity. A FadeIn that began at 80 makes its reverse
    // fade to 80 instead of 0.
    return _linkedAction ? _linkedAction->_fromOpacity : unlinked;
}

template <class Fade>
Fade* FadeTo::createLinkedReverse()
{
    Fade* fade = Fade::create(_duration);
    // The link points at this very action rather than a clone, because only the instance that runs
    // records a start opacity.
    if (fade)
        static_cast<FadeTo*>(fade)->_linkedAction.reset(this);
    return fade;
}

// ---- FadeIn ----------------------------------------------------------------------

FadeIn* FadeIn::create(float duration)
{
    return createWith("FadeIn::create", new FadeIn(),
                      [&](FadeIn* action) { return action->initWithDuration(duration, 255); });
}

void FadeIn::startWithTarget(Node* target)
{
    _toOpacity = linkedStartOr(255);
    FadeTo::startWithTarget(target);
}

FadeTo* FadeIn::reverse()
{
    return createLinkedReverse<FadeOut>();
}

FadeIn* FadeIn::clone() const
{
    return create(_duration);
}

// ---- FadeOut ---------------------------------------------------------------------

FadeOut* FadeOut::create(float duration)
{
    return createWith("FadeOut::create", new FadeOut(),
                      [&](FadeOut* action) { return action->initWithDuration(duration, 0); });
}

void FadeOut::startWithTarget(Node* target)
{
    _toOpacity = linkedStartOr(0);
    FadeTo::startWithTarget(target);
}

FadeTo* FadeOut::reverse()
{
    return createLinkedReverse<FadeIn>();
}

FadeOut* FadeOut::clone() const
{
    return create(_duration);
}

} // namespace engine
