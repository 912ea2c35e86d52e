#pragma once
/// Runs an interval action again and again, until it is removed.
///
/// Each time the inner action ends it starts over at once, carrying the time
/// it ran over into its new run, so a repeated loop keeps its pace.
///
/// Usage:
/// \code
/// star->runAction(RepeatForever::create(RotateBy::createWithAngle(2.0f, 360.0f)));
/// \endcode

#include "engine/base/RefPtr.h"
#include "engine/core/actions/ActionInterval.h"

namespace engine {

class RepeatForever : public ActionInterval {
public:
    /// Run `action` (retained) again and again; null when the action is null.
    static RepeatForever* create(ActionInterval* action);

    void startWithTarget(Node* target) override;
    /// Stops the inner action.
    void stop() override;
    /// Steps the inner action, restarting it, with the time it ran over, when it ends.
    void step(float dt) override;
    /// Never done.
    bool isDone() const override;
    /// The reversed inner action for ever; null when it has no reverse.
    RepeatForever* reverse() override;
    RepeatForever* clone() const override;

private:
    RepeatForever() = default;

    [[nodiscard]] bool initWithAction(ActionInterval* action);

    RefPtr<ActionInterval> _innerAction;
};

} // namespace engine
