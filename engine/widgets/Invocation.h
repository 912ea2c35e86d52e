#pragma once
/// One registered handler of a control: a member function of a target,
/// called for a single control event.
///
/// Ownership: the target is not retained. It must outlive its registration
/// or remove it first (Control::removeTargetWithActionForControlEvents).
///
/// Main thread only.

#include "engine/base/Ref.h"

#include <type_traits>

namespace engine::extension {

/// A member function of a Ref-derived target taking the sender and the event bit.
using ControlSelector = void (Ref::*)(Ref* sender, int controlEvent);

/// The selector form of `method`, a member function of a class derived from Ref.
template <typename T>
ControlSelector controlSelector(void (T::*method)(Ref*, int))
{
    static_assert(std::is_base_of_v<Ref, T>, "a selector's class must derive from Ref");
    return static_cast<ControlSelector>(method);
}

class Invocation : public Ref {
public:
    /// A new autoreleased handler calling `action` on `target` (not retained)
    /// for `controlEvent`.
    static Invocation* create(Ref* target, ControlSelector action, int controlEvent);

    virtual ControlSelector getAction() const { return _action; }
    virtual Ref* getTarget() const { return _target; }
    /// The single event bit this handler was registered for.
    virtual int getControlEvent() const { return _controlEvent; }

    /// Call the action on the target with `sender` and the event; nothing
    /// when either is missing.
    void invoke(Ref* sender) const;

private:
    Invocation(Ref* target, ControlSelector action, int controlEvent)
        : _action(action), _target(target), _controlEvent(controlEvent)
    {
    }

    ControlSelector _action = nullptr;
    Ref* _target = nullptr; // not retained
    int _controlEvent = 0;
};

} // namespace engine::extension

/// Usage:
/// \code
/// auto* handler = Invocation::create(screen, controlSelector(&VolumeScreen::onVolume), Control::EVENT_VALUE_CHANGED);
/// handler->invoke(slider);   // screen->onVolume(slider, 256)
/// \endcode
