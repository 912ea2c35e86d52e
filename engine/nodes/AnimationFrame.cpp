/*
 * Builds one animation step and refuses one without a sprite frame, which lets the other methods
 * use the frame unchecked.
 */
#include "engine/nodes/AnimationFrame.h"

#include "engine/base/CreateWith.h"
#include "engine/base/Fail.h"
#include "engine/nodes/SpriteFrame.h"

namespace engine {

AnimationFrame* AnimationFrame::create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo)
{
    return createWith("AnimationFrame::create", new AnimationFrame(),
                      [&](AnimationFrame* step) { return step->init(spriteFrame, delayUnits, userInfo); });
}

bool AnimationFrame::init(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo)
{
    if (!spriteFrame)
        ENGINE_FAIL(false, "a step needs a sprite frame");
    _spriteFrame.reset(spriteFrame);
    _delayUnits = delayUnits;
    _userInfo = userInfo;
    return true;
}

AnimationFrame* AnimationFrame::clone() const
{
    // The sprite frame is cloned too, so the copy shares no frame with this step, whereas
    // Animation::clone shares whole steps.
    return create(_spriteFrame->clone(), _delayUnits, _userInfo);
}

} // namespace engine
