#include "engine/nodes/AnimationFrame.h"

#include "engine/base/Log.h"
#include "engine/base/RetainGuard.h"
#include "engine/nodes/SpriteFrame.h"

namespace engine {

AnimationFrame* AnimationFrame::create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo)
{
    auto* step = new AnimationFrame();
    if (!step->init(spriteFrame, delayUnits, userInfo)) {
        log("AnimationFrame: cannot make a step without a sprite frame");
        step->release();
        return nullptr;
    }
    step->autorelease();
    return step;
}

AnimationFrame::~AnimationFrame()
{
    if (_spriteFrame)
        _spriteFrame->release();
}

bool AnimationFrame::init(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo)
{
    if (!spriteFrame)
        return false;
    assignRetained(_spriteFrame, spriteFrame);
    _delayUnits = delayUnits;
    _userInfo = userInfo;
    return true;
}

AnimationFrame* AnimationFrame::clone() const
{
    return create(_spriteFrame->clone(), _delayUnits, _userInfo);
}

} // namespace engine
