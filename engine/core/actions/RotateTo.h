#pragma once
/// Turns the target to an angle, in degrees, the short way round.
///
/// The start angle is taken modulo 360 and the turn is kept within ±180
/// degrees: a node at 350 turned to 10 goes forward by 20.

#include "engine/core/actions/ActionInterval.h"

namespace engine {

class RotateTo : public ActionInterval {
public:
    /// A new autoreleased turn of both rotation-skew angles to `angle`.
    static RotateTo* create(float duration, float angle);

    void startWithTarget(Node* target) override;
    void update(float time) override;
    /// Null: an absolute turn has no reverse.
    RotateTo* reverse() override;
    RotateTo* clone() const override;

private:
    RotateTo() = default;

    [[nodiscard]] bool initWithDuration(float duration, float angle);

    float _dstAngleX = 0.0f;
    float _startAngleX = 0.0f;
    float _diffAngleX = 0.0f;
    float _dstAngleY = 0.0f;
    float _startAngleY = 0.0f;
    float _diffAngleY = 0.0f;
};

} // namespace engine
