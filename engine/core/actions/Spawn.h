#pragma once
/// Runs actions together.
///
/// A spawn lasts as long as its longest action; the shorter side is padded
/// with a DelayTime so that both see the same progress and the shorter one
/// finishes early.
///
/// Usage:
/// \code
/// node->runAction(Spawn::create(MoveBy::create(1.0f, Point(80, 0)), FadeIn::create(0.5f), nullptr));
/// \endcode

#include "engine/base/RefPtr.h"
#include "engine/core/actions/ActionInterval.h"

#include <initializer_list>

namespace engine {

class Spawn : public ActionInterval {
public:
    /// `first` and `second` together (both retained); null when either is null.
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    /// The actions together. The list ends at its first null, so write a
    /// trailing nullptr; null when the first action is null. A single action
    /// is paired with an ExtraAction.
    template <class... More>
    static Spawn* create(FiniteTimeAction* first, More... more)
    {
        return createFromList({first, more...});
    }

    /// Releases both actions.

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;
    /// Both actions reversed; null when either has no reverse.
    Spawn* reverse() override;
    Spawn* clone() const override;

private:
    Spawn() = default;

    static Spawn* createFromList(std::initializer_list<FiniteTimeAction*> actions);
    [[nodiscard]] bool initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    RefPtr<FiniteTimeAction> _one;
    RefPtr<FiniteTimeAction> _two;
};

} // namespace engine
