#pragma once
/// Plays an animation's sprite frames on a sprite, each for its share of
/// every loop; the last frame stays when it ends, or the sprite gets back the
/// frame it showed before when the animation asks for that.
///
/// The frames' start times are worked out once, as fractions of one loop, so
/// each step only walks on from the next frame due. Retains the animation and
/// the frame to restore. The target must be a `Sprite`; other nodes are left alone.
///
/// Usage:
/// \code
/// Animation* walk = Animation::create();
/// walk->addSpriteFrame(frameCache->getSpriteFrameByName("walk_0.png"));
/// walk->addSpriteFrame(frameCache->getSpriteFrameByName("walk_1.png"));
/// walk->setDelayPerUnit(0.1f);
/// hero->runAction(RepeatForever::create(Animate::create(walk)));
/// \endcode

#include "engine/base/RefPtr.h"
#include "engine/core/actions/ActionInterval.h"
#include "engine/nodes/Animation.h"
#include "engine/nodes/SpriteFrame.h"

#include <vector>

namespace engine {

class Animate : public ActionInterval {
public:
    /// A new autoreleased action over `animation` (retained); null (logged) without one.
    static Animate* create(Animation* animation);

    /// Also remembers the sprite's frame when the animation restores it.
    void startWithTarget(Node* target) override;
    /// Show every frame whose start has come, in the current loop.
    void update(float time) override;
    /// Give the sprite its earlier frame back when the animation asks for that.
    void stop() override;
    /// The frames in reverse order, as copies.
    Animate* reverse() override;
    Animate* clone() const override;

    Animation* getAnimation() const { return _animation.get(); }
    /// Where each frame starts, as a fraction of one loop.
    const std::vector<float>& getSplitTimes() const { return _splitTimes; }

protected:
    Animate() = default;

    [[nodiscard]] bool initWithAnimation(Animation* animation);

private:
    std::vector<float> _splitTimes;
    std::size_t _nextFrame = 0;
    RefPtr<SpriteFrame> _startFrame; // retained
    unsigned int _executedLoops = 0;
    RefPtr<Animation> _animation; // retained
};

} // namespace engine
