#pragma once
/// Fades the target's opacity: to a given value (FadeTo), in (FadeIn) or out (FadeOut).
///
/// The reverse of a FadeIn is a FadeOut linked to it, and the other way round:
/// a linked fade heads for the opacity its link started from instead of 0 or
/// 255, so a fade followed by its reverse returns the node to where it was.
/// The link is retained, so the reversed fade may outlive the original.
///
/// Usage:
/// \code
/// FadeIn* in = FadeIn::create(0.3f);
/// shade->runAction(Sequence::create(in, DelayTime::create(1.0f), in->reverse(), nullptr));
/// \endcode

#include "engine/base/RefPtr.h"
#include "engine/core/actions/ActionInterval.h"

#include <cstdint>

namespace engine {

class FadeTo : public ActionInterval {
public:
    /// A new autoreleased fade to `opacity`.
    static FadeTo* create(float duration, std::uint8_t opacity);

    /// Releases the link.

    /// Also records the target's opacity as the start.
    void startWithTarget(Node* target) override;
    void update(float time) override;
    /// Null: a fade to a fixed value has no reverse.
    FadeTo* reverse() override;
    FadeTo* clone() const override;

protected:
    FadeTo() = default;

    [[nodiscard]] bool initWithDuration(float duration, std::uint8_t opacity);

    /// The opacity the linked fade started from, `unlinked` without a link.
    std::uint8_t linkedStartOr(std::uint8_t unlinked) const;

    /// A new fade of type `Fade` and the same duration, linked to this one.
    template <class Fade>
    Fade* createLinkedReverse();

    std::uint8_t _toOpacity = 0;
    std::uint8_t _fromOpacity = 0;
    /// The fade this one reverses (retained); set on FadeIn and FadeOut only.
    RefPtr<FadeTo> _linkedAction;
};

class FadeIn : public FadeTo {
public:
    /// A new autoreleased fade to 255.
    static FadeIn* create(float duration);

    void startWithTarget(Node* target) override;
    /// A FadeOut linked to this fade.
    FadeTo* reverse() override;
    /// An unlinked copy.
    FadeIn* clone() const override;

private:
    FadeIn() = default;
};

class FadeOut : public FadeTo {
public:
    /// A new autoreleased fade to 0.
    static FadeOut* create(float duration);

    void startWithTarget(Node* target) override;
    /// A FadeIn linked to this fade.
    FadeTo* reverse() override;
    /// An unlinked copy.
    FadeOut* clone() const override;

private:
    FadeOut() = default;
};

} // namespace engine
