#pragma once
/// A list of sprite frames with relative durations, played on a sprite by the
/// Animate action.
///
/// Each step lasts its delay units times the animation's delay per unit; the
/// whole list is played `loops` times.
///
/// Usage:
/// \code
/// auto* walk = engine::Animation::create();
/// walk->addSpriteFrame(cache->getSpriteFrameByName("walk0.png")); // retained
/// walk->addSpriteFrame(cache->getSpriteFrameByName("walk1.png"));
/// walk->setDelayPerUnit(0.1f);                                    // lasts 0.2 s
/// \endcode

#include "engine/base/Clonable.h"
#include "engine/base/Ref.h"
#include "engine/core/Vector.h"
#include "engine/nodes/AnimationFrame.h"

namespace engine {

class SpriteFrame;

class Animation : public Ref, public Clonable {
public:
    /// A new autoreleased empty animation played once, with no delay per unit.
    static Animation* create();

    /// A new autoreleased animation of `frames` (each retained), played `loops` times.
    static Animation* createWithAnimationFrames(const Vector<AnimationFrame*>& frames, float delayPerUnit,
                                                unsigned int loops);

    /// Append `spriteFrame` (retained) for one delay unit; a null frame is
    /// refused with a log line.
    void addSpriteFrame(SpriteFrame* spriteFrame);

    /// Total delay units times the delay per unit, in seconds.
    float getDuration() const { return _totalDelayUnits * _delayPerUnit; }

    /// A new autoreleased animation with the same settings that shares this
    /// one's steps (each retained once more).
    Animation* clone() const override;

    float getTotalDelayUnits() const { return _totalDelayUnits; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    void setDelayPerUnit(float seconds) { _delayPerUnit = seconds; }
    /// The steps; the animation keeps them.
    const Vector<AnimationFrame*>& getFrames() const { return _frames; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    unsigned int getLoops() const { return _loops; }
    void setLoops(unsigned int loops) { _loops = loops; }

private:
    Animation() = default;

    /// Take copies of `frames` and sum their delay units.
    void setFrames(const Vector<AnimationFrame*>& frames);

    float _totalDelayUnits = 0.0f;
    float _delayPerUnit = 0.0f;
    Vector<AnimationFrame*> _frames;
    bool _restoreOriginalFrame = false;
    unsigned int _loops = 0;
};

} // namespace engine
