#include "engine/nodes/Animation.h"

#include "engine/base/Log.h"

namespace engine {

Animation* Animation::create()
{
    auto* animation = new Animation();
    animation->_loops = 1;
    animation->autorelease();
    return animation;
}

Animation* Animation::createWithAnimationFrames(const Vector<AnimationFrame*>& frames, float delayPerUnit,
                                                unsigned int loops)
{
    auto* animation = new Animation();
    animation->setFrames(frames);
    animation->_delayPerUnit = delayPerUnit;
    animation->_loops = loops;
    animation->autorelease();
    return animation;
}

void Animation::setFrames(const Vector<AnimationFrame*>& frames)
{
    _frames = frames;
    _totalDelayUnits = 0.0f;
    for (AnimationFrame* frame : _frames)
        _totalDelayUnits += frame->getDelayUnits();
}

void Animation::addSpriteFrame(SpriteFrame* spriteFrame)
{
    if (!spriteFrame) {
        log("Animation::addSpriteFrame: refused a null sprite frame");
        return;
    }
    _frames.pushBack(AnimationFrame::create(spriteFrame, 1.0f, ValueMap()));
    _totalDelayUnits += 1.0f;
}

Animation* Animation::clone() const
{
    Animation* copy = createWithAnimationFrames(_frames, _delayPerUnit, _loops);
    copy->_restoreOriginalFrame = _restoreOriginalFrame;
    return copy;
}

} // namespace engine
