#pragma once
/// Scales the target to given factors.
///
/// Usage:
/// \code
/// button->runAction(ScaleTo::createWithScale(0.1f, 1.2f));
/// \endcode

#include "engine/core/actions/ActionInterval.h"

namespace engine {

class ScaleTo : public ActionInterval {
public:
    /// Scale X, Y and Z to `scale`.
    static ScaleTo* createWithScale(float duration, float scale);
    /// Scale X to `scaleX`, Y to `scaleY` and Z to 1.
    static ScaleTo* createWithScaleXY(float duration, float scaleX, float scaleY);

    void startWithTarget(Node* target) override;
    void update(float time) override;
    /// Null: an absolute scale has no reverse.
    ScaleTo* reverse() override;
    ScaleTo* clone() const override;

private:
    ScaleTo() = default;

    [[nodiscard]] bool initWithScale(float duration, float scaleX, float scaleY, float scaleZ);

    float _startScaleX = 1.0f;
    float _startScaleY = 1.0f;
    float _startScaleZ = 1.0f;
    float _endScaleX = 1.0f;
    float _endScaleY = 1.0f;
    float _endScaleZ = 1.0f;
    float _deltaX = 0.0f;
    float _deltaY = 0.0f;
    float _deltaZ = 0.0f;
};

} // namespace engine
