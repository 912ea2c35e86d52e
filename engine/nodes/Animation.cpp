/*
 * Builds animations and keeps the running sum of delay units in step with the frame list, so the
 * duration is a product of two stored numbers instead of a walk over the frames.
 */
#include "engine/nodes/Animation.h"

#include "engine/base/CreateWith.h"
#include "engine/base/Fail.h"

namespace engine {

Animation* Animation::create()
{
    return createWith("Animation::create", new Animation(), [](Animation* animation) {
        // The field starts at 0, so a fresh animation needs this to play once.
        animation->_loops = 1;
        return true;
    });
}

Animation* Animation::createWithAnimationFrames(const Vector<AnimationFrame*>& frames, float delayPerUnit,
                                                unsigned int loops)
{
    return createWith("Animation::createWithAnimationFrames", new Animation(), [&](Animation* animation) {
        animation->setFrames(frames);
        animation->_delayPerUnit = delayPerUnit;
        animation->_loops = loops;
        return true;
    });
}

// Resums from zero: steps of 1 and 2 units at 0.5 s per unit last 1.5 s. Entries must not be null.
void Animation::setFrames(const Vector<AnimationFrame*>& frames)
{
    _frames = frames;
    _totalDelayUnits = 0.0f;
    for (AnimationFrame* frame : _frames)
        _totalDelayUnits += frame->getDelayUnits();
}

void Animation::addSpriteFrame(SpriteFrame* spriteFrame)
{
    if (!spriteFrame)
        ENGINE_FAIL_VOID("refused a null sprite frame");
    _frames.pushBack(AnimationFrame::create(spriteFrame, 1.0f, ValueMap()));
    _totalDelayUnits += 1.0f;
}

Animation* Animation::clone() const
{
    // The sum is rebuilt from the shared steps; the restore flag is no parameter, so it is copied
    // separately.
    Animation* copy = createWithAnimationFrames(_frames, _delayPerUnit, _loops);
    copy->_restoreOriginalFrame = _restoreOriginalFrame;
    return copy;
}

} // namespace engine
