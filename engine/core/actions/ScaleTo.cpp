#include "engine/core/actions/ScaleTo.h"

#include "engine/core/Node.h"

namespace engine {

ScaleTo* ScaleTo::createWithScale(float duration, float scale)
{
    auto* action = new ScaleTo();
    return finishCreate(action, action->initWithScale(duration, scale, scale, scale), "ScaleTo::createWithScale");
}

ScaleTo* ScaleTo::createWithScaleXY(float duration, float scaleX, float scaleY)
{
    auto* action = new ScaleTo();
    return finishCreate(action, action->initWithScale(duration, scaleX, scaleY, 1.0f), "ScaleTo::createWithScaleXY");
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
    auto* action = new ScaleTo();
    return finishCreate(action, action->initWithScale(_duration, _endScaleX, _endScaleY, _endScaleZ),
                        "ScaleTo::clone");
}

} // namespace engine
