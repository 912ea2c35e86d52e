#pragma once
/// The base of actions that change their target over a duration.
///
/// Each step adds the frame's delta time to the elapsed time and hands the
/// progress elapsed / duration, clamped to 0..1, to `update`. The first step
/// after `startWithTarget` ignores its delta and applies progress 0, so an
/// action always shows its starting state once and its time counts from the
/// frame after that. A duration of exactly 0 is stored as FLT_EPSILON, which
/// makes even a zero-length action last two steps.

#include "engine/base/CreateWith.h"
#include "engine/core/actions/FiniteTimeAction.h"

namespace engine {

class ActionInterval : public FiniteTimeAction {
public:
    /// Seconds elapsed since the second step after `startWithTarget`.
    float getElapsed() const { return _elapsed; }

    /// Done once the elapsed time reaches the duration.
    bool isDone() const override;

    /// Bind the action and restart its clock; subclasses call this first.
    void startWithTarget(Node* target) override;

    /// Advance the clock by `dt` (by 0 on the first step) and apply the progress.
    void step(float dt) override;

    ActionInterval* reverse() override = 0;
    ActionInterval* clone() const override = 0;

protected:
    ActionInterval() = default;

    /// Set the duration (FLT_EPSILON for 0) and restart the clock; never fails.
    [[nodiscard]] bool initWithDuration(float duration);

    float _elapsed = 0.0f;
    bool _firstTick = true;
};

} // namespace engine
