/*
 * Reshapes progress on its way to an inner action. A step of the outer action leads to its
 * `update`, which puts the progress through a curve and hands the result to the inner `update`;
 * the inner `step` is not used, so the outer clock alone sets the pace. The curves start at 0 and
 * end at 1, but the back curves leave that range in between, so the inner action must cope with
 * such values. `reverse` and `clone` wrap a reversed or cloned inner action in a new easing.
 */
#include "engine/core/actions/ActionEase.h"


#include <cmath>

namespace engine {
namespace {

// The curves work in 32-bit floats; their constants are the float values
// of the overshoot s = 1.70158 and of s × 1.525 for the in-out curve.
constexpr float BACK = 1.70158f;
constexpr float BACK_IN_OUT = 2.5949094f;
constexpr float HALF_PI = 1.5707964f;

// Negative until t passes 1.70158 / 2.70158, about 0.63: t = 0.5 gives 0.25 × (1.35079 − 1.70158),
// about −0.088.
float backIn(float t)
{
    return t * t * ((BACK + 1.0f) * t - BACK);
}

// Equals 1 − backIn(1 − t), so t = 0.5 gives about 1.088.
float backOut(float t)
{
    const float v = t - 1.0f;
    return v * v * ((BACK + 1.0f) * v + BACK) + 1.0f;
}

// The halves join at t = 0.5, where u = 1 and v = −1 give 0.5; t = 0.25 gives about −0.1.
float backInOut(float t)
{
    const float u = t * 2.0f;
    if (u < 1.0f)
        return 0.5f * u * u * ((BACK_IN_OUT + 1.0f) * u - BACK_IN_OUT);
    const float v = u - 2.0f;
    return 0.5f * v * v * ((BACK_IN_OUT + 1.0f) * v + BACK_IN_OUT) + 1.0f;
}

// The bounce falls onto 1 and rebounds three times, each lower; the range
// tests are made in double precision.
float bounce(float t)
{
    if (t < 1.0 / 2.75)
        return 7.5625f * t * t;
    // Each rebound is the same parabola, shifted to the middle of its range; the added constant is
    // its lowest value. For t = 0.5 the shifted t is about −0.045, which gives 0.015625 + 0.75 =
    // 0.765625.
    if (t < 2.0 / 2.75) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

} // namespace

// ---- ActionEase --------------------------------------------------------------------

bool ActionEase::initWithAction(ActionInterval* action)
{
    if (!action)
        return false;
    // The duration is read once, so a later change to the inner action's duration does not reach
    // this one.
    if (!initWithDuration(action->getDuration()))
        return false;
    _inner.reset(action);
    return true;
}

ActionInterval* ActionEase::getInnerAction()
{
    return _inner.get();
}

// The inner action needs the target too, because it is the one that receives the progress.
void ActionEase::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop()
{
    _inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float time)
{
    _inner->update(time);
}

// ---- back ----------------------------------------------------------------------------

EaseBackIn* EaseBackIn::create(ActionInterval* action)
{
    return createEase<EaseBackIn>(action, "EaseBackIn::create");
}

void EaseBackIn::update(float time)
{
    _inner->update(backIn(time));
}

ActionEase* EaseBackIn::reverse()
{
    return reversedAs<EaseBackOut>();
}

EaseBackIn* EaseBackIn::clone() const
{
    // The inner action is cloned as well: it holds one target at a time, so two easings sharing it
    // would rebind each other's.
    return create(_inner->clone());
}

EaseBackOut* EaseBackOut::create(ActionInterval* action)
{
    return createEase<EaseBackOut>(action, "EaseBackOut::create");
}

void EaseBackOut::update(float time)
{
    _inner->update(backOut(time));
}

ActionEase* EaseBackOut::reverse()
{
    return reversedAs<EaseBackIn>();
}

EaseBackOut* EaseBackOut::clone() const
{
    return create(_inner->clone());
}

EaseBackInOut* EaseBackInOut::create(ActionInterval* action)
{
    return createEase<EaseBackInOut>(action, "EaseBackInOut::create");
}

void EaseBackInOut::update(float time)
{
    _inner->update(backInOut(time));
}

EaseBackInOut* EaseBackInOut::reverse()
{
    return reversedAs<EaseBackInOut>();
}

EaseBackInOut* EaseBackInOut::clone() const
{
    return create(_inner->clone());
}

// ---- bounce --------------------------------------------------------------------------

EaseBounceIn* EaseBounceIn::create(ActionInterval* action)
{
    return createEase<EaseBounceIn>(action, "EaseBounceIn::create");
}

void EaseBounceIn::update(float time)
{
    // Time and result are both mirrored, which puts the small bounces first: 0.5 gives 1 −
    // 0.765625 = 0.234375.
    _inner->update(1.0f - bounce(1.0f - time));
}

EaseBounce* EaseBounceIn::reverse()
{
    return reversedAs<EaseBounceOut>();
}

EaseBounceIn* EaseBounceIn::clone() const
{
    return create(_inner->clone());
}

EaseBounceOut* EaseBounceOut::create(ActionInterval* action)
{
    return createEase<EaseBounceOut>(action, "EaseBounceOut::create");
}

void EaseBounceOut::update(float time)
{
    _inner->update(bounce(time));
}

EaseBounce* EaseBounceOut::reverse()
{
    return reversedAs<EaseBounceIn>();
}

EaseBounceOut* EaseBounceOut::clone() const
{
    return create(_inner->clone());
}

// ---- sine ----------------------------------------------------------------------------

EaseSineIn* EaseSineIn::create(ActionInterval* action)
{
    return createEase<EaseSineIn>(action, "EaseSineIn::create");
}

void EaseSineIn::update(float time)
{
    // Half the time gives about 0.29 here and about 0.71 in EaseSineOut.
    _inner->update(1.0f - std::cos(time * HALF_PI));
}

ActionEase* EaseSineIn::reverse()
{
    return reversedAs<EaseSineOut>();
}

EaseSineIn* EaseSineIn::clone() const
{
    return create(_inner->clone());
}

EaseSineOut* EaseSineOut::create(ActionInterval* action)
{
    return createEase<EaseSineOut>(action, "EaseSineOut::create");
}

void EaseSineOut::update(float time)
{
    _inner->update(std::sin(time * HALF_PI));
}

ActionEase* EaseSineOut::reverse()
{
    return reversedAs<EaseSineIn>();
}

EaseSineOut* EaseSineOut::clone() const
{
    return create(_inner->clone());
}

} // namespace engine
