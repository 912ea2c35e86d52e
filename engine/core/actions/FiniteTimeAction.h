#pragma once
/// An action with a known duration: the base of instant and interval actions.

#include "engine/core/actions/Action.h"

namespace engine {

class FiniteTimeAction : public Action {
public:
    /// Seconds the action lasts; 0 for instant actions.
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }

    FiniteTimeAction* reverse() override = 0;
    FiniteTimeAction* clone() const override = 0;

protected:
    FiniteTimeAction() = default;

    float _duration = 0.0f;
};

} // namespace engine
