/*
 * Moves a node's three scale factors from their values at the start to fixed end values. Starting
 * records the node's scale and the distance to the end, and update applies the given share of that
 * distance. The end values stay unchanged, so the action can start again from another scale.
 */
#include "engine/core/actions/ScaleTo.h"

#include "engine/core/Node.h"

namespace engine {

ScaleTo* ScaleTo::createWithScale(float duration, float scale)
{
    return createWith("ScaleTo::createWithScale", new ScaleTo(),
                      [&](ScaleTo* action) { return action->initWithScale(duration, scale, scale, scale); });
}

ScaleTo* ScaleTo::createWithScaleXY(float duration, float scaleX, float scaleY)
{
    return createWith("ScaleTo::createWithScaleXY", new ScaleTo(),
                      [&](ScaleTo* action) { return action->initWithScale(duration, scaleX, scaleY, 1.0f); });
}

bool ScaleTo::initWithScale(float duration, float scaleX, float scaleY, float scaleZ)
{
    if (!initWithDuration(duration))
        return false;
    _endScaleX = scaleX;
    _endScaleY = scaleY;
    _endScaleZ = scaleZ;
    return true;
}

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    _startScaleX = target->getScaleX();
    _startScaleY = target->getScaleY();
    _startScaleZ = target->getScaleZ();
    // From scale 1 to 1.2 the delta is 0.2, so progress 0.5 gives 1.1.
    _deltaX = _endScaleX - _startScaleX;
    _deltaY = _endScaleY - _startScaleY;
    _deltaZ = _endScaleZ - _startScaleZ;
}

void ScaleTo::update(float time)
{
    if (!_target)
        return;
    _target->setScaleX(_startScaleX + _deltaX * time);
    _target->setScaleY(_startScaleY + _deltaY * time);
    _target->setScaleZ(_startScaleZ + _deltaZ * time);
}

ScaleTo* ScaleTo::reverse()
{
    return nullptr;
}

ScaleTo* ScaleTo::clone() const
{
    return createWith("ScaleTo::clone", new ScaleTo(),
                      [&](ScaleTo* action) {
                          // Passing the three end values straight on keeps Z, which
                          // createWithScaleXY would set to 1.
                          return action->initWithScale(_duration, _endScaleX, _endScaleY, _endScaleZ);
                      });
}

} // namespace engine
