#pragma once
/// Runs actions one after another.
///
/// A sequence is built of pairs: the first action runs over the leading part
/// of the duration (its share, the split), the second over the rest. An
/// instant action in a sequence runs exactly once. A frame that jumps past the
/// split still finishes the first action (update 1, stop) before the second
/// starts.
///
/// Usage:
/// \code
/// node->runAction(Sequence::create(MoveBy::create(0.2f, Point(0, 30)), DelayTime::create(1.0f),
///                                  RemoveSelf::create(), nullptr));
/// \endcode

#include "engine/base/RefPtr.h"
#include "engine/core/actions/ActionInterval.h"

#include <initializer_list>

namespace engine {

class Sequence : public ActionInterval {
public:
    /// `first` then `second` (both retained); null when either is null.
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    /// The actions in order. The list ends at its first null, so write a
    /// trailing nullptr; null when the first action is null. A single action
    /// is paired with an ExtraAction.
    template <class... More>
    static Sequence* create(FiniteTimeAction* first, More... more)
    {
        return createFromList({first, more...});
    }

    /// Releases both actions.

    void startWithTarget(Node* target) override;
    /// Stops the action that is running.
    void stop() override;
    void update(float time) override;
    /// The reversed actions in reverse order; null when either has no reverse.
    Sequence* reverse() override;
    Sequence* clone() const override;

private:
    Sequence() = default;

    static Sequence* createFromList(std::initializer_list<FiniteTimeAction*> actions);
    [[nodiscard]] bool initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    RefPtr<FiniteTimeAction> _actions[2];
    float _split = 0.0f;
    int _last = -1;
};

} // namespace engine
