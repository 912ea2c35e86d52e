/*
 * Turns both rotation-skew angles to one absolute angle. Starting reduces the node's angles to
 * within one turn and fixes the difference to travel; update then interpolates from that start, so
 * startWithTarget must come first.
 */
#include "engine/core/actions/RotateTo.h"

#include "engine/core/Node.h"

#include <cmath>

namespace engine {
namespace {

// The start within one turn (keeping the sign of `current`) and the turn from
// it to `destination` the short way.
void shortTurn(float current, float destination, float* start, float* difference)
{
    *start = std::fmod(current, 360.0f);
    *difference = destination - *start;
    // From 370 to 300 the start is 10 and the difference 290, which becomes -70: a short turn back
    // to -60, the same direction as 300.
    if (*difference > 180.0f)
        *difference -= 360.0f;
    if (*difference < -180.0f)
        *difference += 360.0f;
}

} // namespace

RotateTo* RotateTo::create(float duration, float angle)
{
    return createWith("RotateTo::create", new RotateTo(),
                      [&](RotateTo* action) { return action->initWithDuration(duration, angle); });
}

bool RotateTo::initWithDuration(float duration, float angle)
{
    if (!ActionInterval::initWithDuration(duration))
        return false;
    _dstAngleX = angle;
    _dstAngleY = angle;
    return true;
}

void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    shortTurn(target->getRotationSkewX(), _dstAngleX, &_startAngleX, &_diffAngleX);
    shortTurn(target->getRotationSkewY(), _dstAngleY, &_startAngleY, &_diffAngleY);
}

void RotateTo::update(float time)
{
    if (!_target)
        return;
    _target->setRotationSkewX(_startAngleX + _diffAngleX * time);
    _target->setRotationSkewY(_startAngleY + _diffAngleY * time);
}

RotateTo* RotateTo::reverse()
{
    return nullptr;
}

RotateTo* RotateTo::clone() const
{
    // One angle is enough, since both destinations are set from the same value.
    return create(_duration, _dstAngleX);
}

} // namespace engine
