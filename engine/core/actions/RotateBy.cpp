/*
 * Turns a node by a relative angle, in a 2-D or a 3-D form chosen once at creation by _is3D.
 * Starting records the node's present angles, and update places the node at that start plus the
 * given share of the turn. Nothing accumulates from frame to frame, so the same progress gives the
 * same angle. Reversing and cloning build new actions of the same form.
 */
#include "engine/core/actions/RotateBy.h"

#include "engine/core/Node.h"

namespace engine {

RotateBy* RotateBy::createWithAngle(float duration, float angle)
{
    return createWithAngleXY(duration, angle, angle);
}

RotateBy* RotateBy::createWithAngleXY(float duration, float angleX, float angleY)
{
    return createWith("RotateBy::createWithAngleXY", new RotateBy(),
                      [&](RotateBy* action) { return action->initWithAngleXY(duration, angleX, angleY); });
}

RotateBy* RotateBy::createWithAngle3D(float duration, const Vec3& angle)
{
    return createWith("RotateBy::createWithAngle3D", new RotateBy(),
                      [&](RotateBy* action) { return action->initWithAngle3D(duration, angle); });
}

bool RotateBy::initWithAngleXY(float duration, float angleX, float angleY)
{
    if (!initWithDuration(duration))
        return false;
    _angleX = angleX;
    _angleY = angleY;
    return true;
}

bool RotateBy::initWithAngle3D(float duration, const Vec3& angle)
{
    if (!initWithDuration(duration))
        return false;
    _angle3D = angle;
    // Later calls choose their fields by this flag; the 2-D initialiser leaves it false.
    _is3D = true;
    return true;
}

void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    if (_is3D) {
        _startAngle3D = target->getRotation3D();
    } else {
        // Read again at each start, so a repeated turn continues from where the last one ended.
        _startAngleX = target->getRotationSkewX();
        _startAngleY = target->getRotationSkewY();
    }
}

void RotateBy::update(float time)
{
    if (!_target)
        return;
    if (_is3D) {
        Vec3 angle;
        vec3Fill(&angle, _startAngle3D.x + _angle3D.x * time, _startAngle3D.y + _angle3D.y * time,
                 _startAngle3D.z + _angle3D.z * time);
        _target->setRotation3D(angle);
    } else {
        // Starting at 30 with an angle of 90, progress 0.5 gives 30 + 90 * 0.5 = 75.
        _target->setRotationSkewX(_startAngleX + _angleX * time);
        _target->setRotationSkewY(_startAngleY + _angleY * time);
    }
}

RotateBy* RotateBy::reverse()
{
    if (_is3D) {
        Vec3 back;
        vec3Fill(&back, -_angle3D.x, -_angle3D.y, -_angle3D.z);
        return createWithAngle3D(_duration, back);
    }
    return createWithAngleXY(_duration, -_angleX, -_angleY);
}

RotateBy* RotateBy::clone() const
{
    return _is3D ? createWithAngle3D(_duration, _angle3D) : createWithAngleXY(_duration, _angleX, _angleY);
}

} // namespace engine
