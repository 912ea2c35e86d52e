#pragma once
/// A full-window node that can turn its own touch, keyboard and accelerometer
/// listeners on and off; almost every screen derives from it.
///
/// Each switch creates a listener bound to the layer's virtual handlers and
/// registers it with scene-graph priority for the layer, so the layer drawn
/// last is asked first. The layer retains the listeners it made (the
/// dispatcher retains them too) and drops them when switched off or destroyed.
/// Like every listener they start paused and run while the layer is in the
/// running scene. No device of this platform produces accelerometer readings.
/// Main thread only.

#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "engine/core/events/EventKeyboard.h"

#include <vector>

namespace engine {

struct Acceleration;
class Event;
class EventListener;
class Touch;

class Layer : public Node {
public:
    /// How touches reach the layer; the numbers are fixed.
    enum class TouchMode : int {
        ALL_AT_ONCE = 0, ///< the on…Touches… handlers, with every unclaimed touch
        ONE_BY_ONE = 1,  ///< the on…Touch… handlers; onTouchBegan claims a touch
    };

    /// A new autoreleased layer of the window's size, null (logged) when `init` fails.
    static Layer* create();

    /// Releases the layer's own references to its listeners.
    ~Layer() override;

    /// "<Layer | Tag = %d>" with the tag.
    std::string getDescription() const override;

    /// Content size := the Director's window size in points; true.
    [[nodiscard]] bool init() override;

    // ---- switches ---------------------------------------------------------

    /// Install (true) or remove (false) the touch listener of the current mode.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }

    /// Choose the touch mode; an enabled listener is replaced by one of the new mode.
    virtual void setTouchMode(TouchMode mode);
    virtual TouchMode getTouchMode() const { return _touchMode; }

    /// Whether a one-by-one listener keeps the touches it claims from the
    /// listeners asked after it (true by default); an enabled listener is replaced.
    virtual void setSwallowsTouches(bool swallowsTouches);
    virtual bool isSwallowsTouches() const { return _swallowsTouches; }

    /// Install or remove the keyboard listener (onKeyPressed, onKeyReleased).
    virtual void setKeyboardEnabled(bool enabled);
    virtual bool isKeyboardEnabled() const { return _keyboardEnabled; }

    /// Install or remove the acceleration listener (onAcceleration).
    virtual void setAccelerometerEnabled(bool enabled);
    virtual bool isAccelerometerEnabled() const { return _accelerometerEnabled; }

    // ---- handlers for subclasses ---------------------------------------------

    /// Claims every touch it is asked about: returns true.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    /// The other handlers do nothing.
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    virtual void onTouchesBegan(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesMoved(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesEnded(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event);
    virtual void onAcceleration(Acceleration* acceleration, Event* event);
    virtual void onKeyPressed(EventKeyboard::KeyCode keyCode, Event* event);
    virtual void onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event);

    // ---- compatibility slots ----------------------------------------------
    // Hooks older subclasses override; nothing in the engine calls them. The
    // touch hook claims nothing, the others do nothing.

    virtual bool onLegacyTouchBegan(Touch*, Event*) { return false; }
    virtual void onLegacyTouchMoved(Touch*, Event*) {}
    virtual void onLegacyTouchEnded(Touch*, Event*) {}
    virtual void onLegacyTouchCancelled(Touch*, Event*) {}
    virtual void onLegacyTouchesBegan(const std::vector<Touch*>&, Event*) {}
    virtual void onLegacyTouchesMoved(const std::vector<Touch*>&, Event*) {}
    virtual void onLegacyTouchesEnded(const std::vector<Touch*>&, Event*) {}
    virtual void onLegacyTouchesCancelled(const std::vector<Touch*>&, Event*) {}
    virtual void onLegacyAcceleration(Acceleration*, Event*) {}
    virtual void onLegacyHook() {}
    virtual void onLegacyKeyPressed(EventKeyboard::KeyCode, Event*) {}
    virtual void onLegacyKeyReleased(EventKeyboard::KeyCode, Event*) {}
    virtual void onLegacyKeyHook1() {}
    virtual void onLegacyKeyHook2() {}
    /// No device of this platform reads an accelerometer, so the interval has nowhere to go.
    virtual void setAccelerometerInterval(double /*seconds*/) {}
    /// Second names of the keyboard switch.
    virtual void setKeyboardEnabledAlias(bool enabled) { setKeyboardEnabled(enabled); }
    virtual bool isKeyboardEnabledAlias() const { return isKeyboardEnabled(); }

protected:
    /// Anchor (0.5, 0.5), ignored for positioning; every switch off.
    Layer();

private:
    /// Unregister and release the listener in `slot`, then store, retain and
    /// register `listener` (which may be null).
    void replaceListener(RefPtr<EventListener>& slot, EventListener* listener);
    EventListener* makeTouchListener();
    EventListener* makeKeyboardListener();
    EventListener* makeAccelerationListener();
    /// Disable and enable touch again, so the listener takes new settings.
    void reinstallTouchListener();

    bool _touchEnabled = false;
    bool _accelerometerEnabled = false;
    bool _keyboardEnabled = false;
    RefPtr<EventListener> _touchListener;
    RefPtr<EventListener> _keyboardListener;
    RefPtr<EventListener> _accelerationListener;
    TouchMode _touchMode = TouchMode::ALL_AT_ONCE;
    bool _swallowsTouches = true;
};

} // namespace engine

/// Usage:
/// \code
/// class BoardLayer : public Layer {
///     bool onTouchBegan(Touch* touch, Event*) override { return hits(touch); }
/// };
/// layer->setTouchMode(Layer::TouchMode::ONE_BY_ONE);
/// layer->setTouchEnabled(true);    // listens while the layer is in the running scene
/// layer->setKeyboardEnabled(true); // onKeyPressed / onKeyReleased
/// \endcode
