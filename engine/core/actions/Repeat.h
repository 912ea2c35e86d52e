#pragma once
/// Runs an action a number of times.
///
/// Each loop of a Repeat gets an equal share of the duration, and the inner
/// action receives its progress within its own loop. Every loop ends with
/// update (1) and stop before the next starts, and the last one ends only when
/// the whole Repeat does, so a repeated move ends exactly at the sum of its
/// moves. An instant inner action runs once per loop; zero times means never.
///
/// Usage:
/// \code
/// node->runAction(Repeat::create(Sequence::create(FadeOut::create(0.1f), FadeIn::create(0.1f), nullptr), 3));
/// \endcode

#include "engine/base/RefPtr.h"
#include "engine/core/actions/ActionInterval.h"

namespace engine {

class Repeat : public ActionInterval {
public:
    /// Run `action` (retained) `times` times; null when the action is null.
    static Repeat* create(FiniteTimeAction* action, unsigned int times);

    /// Starts the first loop, unless there is none.
    void startWithTarget(Node* target) override;
    /// Stops the inner action when a loop is still running.
    void stop() override;
    void update(float time) override;
    /// Done once every loop has ended.
    bool isDone() const override;
    /// The reversed inner action, as many times; null when it has no reverse.
    Repeat* reverse() override;
    Repeat* clone() const override;

private:
    Repeat() = default;

    [[nodiscard]] bool initWithAction(FiniteTimeAction* action, unsigned int times);
    /// The progress at which loop `loop` ends; exactly 1 for the last one.
    float loopEnd(unsigned int loop) const;
    /// Apply the end of the running loop and start the next one, if any.
    void finishLoop();

    unsigned int _times = 0;
    unsigned int _total = 0;
    bool _innerIsInstant = false;
    RefPtr<FiniteTimeAction> _innerAction;
};

} // namespace engine
