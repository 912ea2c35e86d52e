#pragma once
/// Easing: actions that reshape the progress handed to an inner interval action.
///
/// The outer action lasts as long as the inner one and starts, updates and
/// stops it; only the curve from its own progress to the inner progress
/// differs. Back curves overshoot (below 0 at the start, above 1 at the end),
/// bounce curves rebound off the end, sine curves ease in or out smoothly.
/// The family shares this header: each class is its curve and little more.
/// Reversing an easing reverses the inner action and takes the opposite
/// curve (In and Out swap; BackInOut stays).
///
/// Usage:
/// \code
/// panel->runAction(EaseBackOut::create(MoveTo::create(0.4f, Point(240, 400))));
/// \endcode

#include "engine/base/RefPtr.h"
#include "engine/core/actions/ActionInterval.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    /// Releases the inner action.

    /// The action whose progress is reshaped.
    virtual ActionInterval* getInnerAction();

    void startWithTarget(Node* target) override;
    void stop() override;
    /// The inner action's update with the progress unchanged; subclasses pass it through their curve.
    void update(float time) override;

    ActionEase* reverse() override = 0;
    ActionEase* clone() const override = 0;

protected:
    ActionEase() = default;

    /// Duration from `action` (retained); false for a null action.
    [[nodiscard]] bool initWithAction(ActionInterval* action);

    /// A new autoreleased `Ease` around `action`; null (logged by `factory`) for a null action.
    template <class Ease>
    static Ease* createEase(ActionInterval* action, const char* factory);

    /// A new `Ease` around the reversed inner action; null when it has no reverse.
    template <class Ease>
    Ease* reversedAs() const;

    RefPtr<ActionInterval> _inner;
};

template <class Ease>
Ease* ActionEase::createEase(ActionInterval* action, const char* factory)
{
    return createWith(factory, new Ease(), [&](Ease* ease) { return ease->initWithAction(action); });
}

template <class Ease>
Ease* ActionEase::reversedAs() const
{
    ActionInterval* reversed = _inner->reverse();
    return reversed ? Ease::create(reversed) : nullptr;
}

/// t² × (2.70158 t − 1.70158): pulls back before it starts.
class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* action);
    void update(float time) override;
    /// An EaseBackOut.
    ActionEase* reverse() override;
    EaseBackIn* clone() const override;

private:
    friend class ActionEase;
    EaseBackIn() = default;
};

/// Overshoots the end and settles back on it.
class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action);
    void update(float time) override;
    /// An EaseBackIn.
    ActionEase* reverse() override;
    EaseBackOut* clone() const override;

private:
    friend class ActionEase;
    EaseBackOut() = default;
};

/// Pulls back at the start and overshoots at the end.
class EaseBackInOut : public ActionEase {
public:
    static EaseBackInOut* create(ActionInterval* action);
    void update(float time) override;
    /// An EaseBackInOut.
    EaseBackInOut* reverse() override;
    EaseBackInOut* clone() const override;

private:
    friend class ActionEase;
    EaseBackInOut() = default;
};

/// The base of the bounce curves.
class EaseBounce : public ActionEase {
protected:
    EaseBounce() = default;
};

/// Bounces off the start before it leaves.
class EaseBounceIn : public EaseBounce {
public:
    static EaseBounceIn* create(ActionInterval* action);
    void update(float time) override;
    /// An EaseBounceOut.
    EaseBounce* reverse() override;
    EaseBounceIn* clone() const override;

private:
    friend class ActionEase;
    EaseBounceIn() = default;
};

/// Falls onto the end and bounces there.
class EaseBounceOut : public EaseBounce {
public:
    static EaseBounceOut* create(ActionInterval* action);
    void update(float time) override;
    /// An EaseBounceIn.
    EaseBounce* reverse() override;
    EaseBounceOut* clone() const override;

private:
    friend class ActionEase;
    EaseBounceOut() = default;
};

/// 1 − cos(t × π/2): starts slowly.
class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* action);
    void update(float time) override;
    /// An EaseSineOut.
    ActionEase* reverse() override;
    EaseSineIn* clone() const override;

private:
    friend class ActionEase;
    EaseSineIn() = default;
};

/// sin(t × π/2): ends slowly.
class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* action);
    void update(float time) override;
    /// An EaseSineIn.
    ActionEase* reverse() override;
    EaseSineOut* clone() const override;

private:
    friend class ActionEase;
    EaseSineOut() = default;
};

} // namespace engine
