#pragma once
/// Turns the target by an angle, in degrees (positive turns clockwise).
///
/// The 2-D form turns the two rotation-skew angles, which differ for a
/// rotation-skewed node; the 3-D form turns the rotations about X, Y and Z.
///
/// Usage:
/// \code
/// star->runAction(RepeatForever::create(RotateBy::createWithAngle(2.0f, 360.0f)));
/// \endcode

#include "engine/base/Vec3.h"
#include "engine/core/actions/ActionInterval.h"

namespace engine {

class RotateBy : public ActionInterval {
public:
    /// Turn both rotation-skew angles by `angle`.
    static RotateBy* createWithAngle(float duration, float angle);
    /// Turn rotation-skew X by `angleX` and Y by `angleY`.
    static RotateBy* createWithAngleXY(float duration, float angleX, float angleY);
    /// Turn the 3-D rotation by `angle` (about X, Y and Z).
    static RotateBy* createWithAngle3D(float duration, const Vec3& angle);

    void startWithTarget(Node* target) override;
    void update(float time) override;
    /// The same turn in the other direction.
    RotateBy* reverse() override;
    RotateBy* clone() const override;

private:
    RotateBy() = default;

    [[nodiscard]] bool initWithAngleXY(float duration, float angleX, float angleY);
    [[nodiscard]] bool initWithAngle3D(float duration, const Vec3& angle);

    float _angleX = 0.0f;
    float _startAngleX = 0.0f;
    float _angleY = 0.0f;
    float _startAngleY = 0.0f;
    bool _is3D = false;
    Vec3 _angle3D;
    Vec3 _startAngle3D;
};

} // namespace engine
