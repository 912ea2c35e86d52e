#pragma once
/// The base of touch-driven widgets: enabled, selected and highlighted
/// states, its own touch listener, and handlers registered per control event.
///
/// Control events are a 9-bit set: bit i (1 << i) is one kind, and a call may
/// name several at once. Only the value-changed bit is ever sent here. Each
/// bit has its list of handlers, made on first use, called in the order they
/// were registered.
///
/// The control listens to touches one by one with scene-graph priority and
/// does not swallow them, so the nodes below still see every touch. Touches
/// reach the virtual handlers only while the control is in the running scene.
///
/// Ownership: retains its handlers (Invocation), which do not retain their
/// targets. Main thread only.

#include "engine/core/Layer.h"
#include "engine/core/Vector.h"
#include "engine/widgets/Invocation.h"

#include <map>

namespace engine {
class Event;
class Touch;
} // namespace engine

namespace engine::extension {

class Control : public Layer {
public:
    /// The value changed: the one event controls here send.
    static constexpr int EVENT_VALUE_CHANGED = 1 << 8;
    /// Control events are bits 0 to EVENT_BITS - 1.
    static constexpr int EVENT_BITS = 9;
    static constexpr int STATE_NORMAL = 1;
    static constexpr int STATE_DISABLED = 4;

    /// Releases every handler.
    ~Control() override;

    /// Layer's init, enabled, neither selected nor highlighted, and the
    /// non-swallowing touch listener registered for this node.
    [[nodiscard]] bool init() override;

    // ---- states: each setter lays the control out again ---------------------------

    /// Enabled means state STATE_NORMAL, disabled STATE_DISABLED.
    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() const { return _enabled; }
    virtual void setSelected(bool selected);
    virtual bool isSelected() const { return _selected; }
    virtual void setHighlighted(bool highlighted);
    virtual bool isHighlighted() const { return _highlighted; }
    virtual int getState() const { return _state; }
    /// Bring the look up to date with the state and value; nothing here.
    virtual void needsLayout();

    // ---- handlers -----------------------------------------------------------------

    /// Call the handlers of every bit of `controlEvents`, bits in ascending
    /// order. Each bit's list is walked as it stood when its turn came: a
    /// handler may add handlers (called from the next send) or remove any,
    /// and one removed meanwhile is not called.
    virtual void sendActionsForControlEvents(int controlEvents);
    /// Register `action` on `target` (not retained) once per bit of `controlEvents`.
    virtual void addTargetWithActionForControlEvents(Ref* target, ControlSelector action, int controlEvents);
    /// Remove, for every bit of `controlEvents`, the handlers of `target` with
    /// `action`; a null target or action matches any. Both null clear the bits.
    virtual void removeTargetWithActionForControlEvents(Ref* target, ControlSelector action, int controlEvents);

    // ---- touches ------------------------------------------------------------------

    /// Where `touch` is, in this node's space.
    virtual Point getTouchLocation(Touch* touch);
    /// Whether `touch` lies in the bounding box (edges count).
    virtual bool isTouchInside(Touch* touch);

    /// Claims nothing: false.
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    /// Stored and passed to every child.
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }

protected:
    Control() = default;

    /// The touch location in the parent's space: what the bounding box is in.
    Point touchInParent(Touch* touch) const;

private:
    /// The handlers of the single bit `controlEvent`, an empty list made on first use.
    Vector<Invocation*>& dispatchListFor(int controlEvent);
    /// Call `step` with each bit set in `controlEvents`, in ascending order.
    template <class Step>
    static void forEachBit(int controlEvents, Step step);

    bool _enabled = false;
    bool _selected = false;
    bool _highlighted = false;
    std::map<int, Vector<Invocation*>> _dispatchTable;
    bool _opacityModifyRGB = false;
    int _state = STATE_NORMAL;
};

} // namespace engine::extension

/// Usage:
/// \code
/// class VolumeSlider : public Control { ... };       // a subclass sends the events
/// slider->addTargetWithActionForControlEvents(screen, controlSelector(&Screen::onVolume),
///                                             Control::EVENT_VALUE_CHANGED);
/// slider->setEnabled(false);                          // state STATE_DISABLED
/// \endcode
