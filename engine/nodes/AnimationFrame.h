#pragma once
/// One step of an Animation: a sprite frame shown for a number of delay units.
///
/// Usage:
/// \code
/// auto* step = engine::AnimationFrame::create(frame, 2.0f, engine::ValueMap()); // shown twice as long
/// \endcode

#include "engine/base/Clonable.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/nodes/SpriteFrame.h"

namespace engine {

class AnimationFrame : public Ref, public Clonable {
public:
    /// A new autoreleased step showing `spriteFrame` (retained) for
    /// `delayUnits`, with a copy of `userInfo`; null (logged) without a frame.
    static AnimationFrame* create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo);

    /// A new autoreleased step with a clone of the sprite frame, the same
    /// delay units and a copy of the user info.
    AnimationFrame* clone() const override;

    /// The frame shown; the step keeps it.
    SpriteFrame* getSpriteFrame() const { return _spriteFrame.get(); }
    float getDelayUnits() const { return _delayUnits; }
    const ValueMap& getUserInfo() const { return _userInfo; }

private:
    // Made by create only, so every step has its sprite frame.
    AnimationFrame() = default;

    /// Retain `spriteFrame` and store the rest; false when `spriteFrame` is null.
    [[nodiscard]] bool init(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo);

    RefPtr<SpriteFrame> _spriteFrame;
    float _delayUnits = 0.0f;
    ValueMap _userInfo;
};

} // namespace engine
