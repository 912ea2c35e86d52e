#pragma once
/// Waits: an interval action that changes nothing.
///
/// Usage:
/// \code
/// node->runAction(Sequence::create(DelayTime::create(0.5f), FadeIn::create(0.2f), nullptr));
/// \endcode

#include "engine/core/actions/ActionInterval.h"

namespace engine {

class DelayTime : public ActionInterval {
public:
    /// A new autoreleased wait of `duration` seconds.
    static DelayTime* create(float duration);

    void update(float time) override;
    /// A wait of the same duration.
    DelayTime* reverse() override;
    DelayTime* clone() const override;

private:
    DelayTime() = default;
};

} // namespace engine
