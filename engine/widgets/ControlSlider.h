#pragma once
/// A horizontal slider of four sprites: the track, its filled part from the
/// left, the thumb and the thumb while pressed. The value follows the touch.
///
/// The value lies in [minimum, maximum]; touches reach only the allowed range
/// [minimum allowed, maximum allowed], which the range setters set with the
/// range and which is [0, 0] until then. Every `setValue` sends
/// EVENT_VALUE_CHANGED, also when the value stays what it was. The filled
/// part is cut at the thumb, not scaled, so its rounded end keeps its shape.
///
/// Ownership: retains its four sprites (also its children once initialised).
/// Main thread only.

#include "engine/base/RefPtr.h"
#include "engine/widgets/Control.h"

namespace engine {
class Sprite;
} // namespace engine

namespace engine::extension {

class ControlSlider : public Control {
public:
    /// A new autoreleased slider of the four sprites; null (logged) when one is missing.
    static ControlSlider* createWithSprites(Sprite* background, Sprite* progress, Sprite* thumb,
                                            Sprite* selectedThumb);

    /// Releases the four sprites.
    ~ControlSlider() override;

    /// Lay the sprites out over the union of the track and the thumb; range
    /// [0, 1], value 0. False when a sprite is missing.
    [[nodiscard]] virtual bool initWithSprites(Sprite* background, Sprite* progress, Sprite* thumb,
                                               Sprite* selectedThumb);
    /// The pressed thumb is the thumb's picture darkened to (166, 166, 166).
    [[nodiscard]] virtual bool initWithSpritesNoSelectedThumb(Sprite* background, Sprite* progress, Sprite* thumb);

    // ---- value and range ---------------------------------------------------------------

    /// The maximum and the maximum allowed; a minimum not below it moves to one less.
    virtual void setMaximumValue(float maximum);
    /// Clamp into the range, store, lay out and send EVENT_VALUE_CHANGED.
    virtual void setValue(float value);
    /// The minimum and the minimum allowed; a maximum not above it moves to one more.
    virtual void setMinimumValue(float minimum);
    virtual float getValue() const { return _value; }
    virtual float getMinimumValue() const { return _minimumValue; }
    virtual float getMaximumValue() const { return _maximumValue; }
    virtual float getMinimumAllowedValue() const { return _minimumAllowedValue; }
    virtual void setMinimumAllowedValue(float value) { _minimumAllowedValue = value; }
    virtual float getMaximumAllowedValue() const { return _maximumAllowedValue; }
    virtual void setMaximumAllowedValue(float value) { _maximumAllowedValue = value; }

    // ---- sprites: each setter retains the new one and releases the old ------------------

    virtual Sprite* getThumbSprite() const { return _thumbSprite.get(); }
    virtual void setThumbSprite(Sprite* sprite);
    virtual Sprite* getSelectedThumbSprite() const { return _selectedThumbSprite.get(); }
    virtual void setSelectedThumbSprite(Sprite* sprite);
    virtual Sprite* getProgressSprite() const { return _progressSprite.get(); }
    virtual void setProgressSprite(Sprite* sprite);
    virtual Sprite* getBackgroundSprite() const { return _backgroundSprite.get(); }
    virtual void setBackgroundSprite(Sprite* sprite);

    // ---- Control ------------------------------------------------------------------------

    /// A disabled slider shows its thumb at half opacity (128).
    void setEnabled(bool enabled) override;
    /// Thumbs to the value, the filled part cut there.
    void needsLayout() override;
    /// The bounding box widened by half a thumb at either end.
    bool isTouchInside(Touch* touch) override;

    /// Claims a touch inside an enabled, visible slider: pressed thumb, value from the touch.
    bool onTouchBegan(Touch* touch, Event* event) override;
    /// The value follows the touch.
    void onTouchMoved(Touch* touch, Event* event) override;
    /// The value where the thumb is, then released. A cancelled touch is not
    /// handled: the slider stays pressed until the next press and release.
    void onTouchEnded(Touch* touch, Event* event) override;

protected:
    ControlSlider() = default;

private:
    /// The touch in the slider's space, x held on the track.
    Point locationFromTouch(Touch* touch);
    /// The value at `location` on the track, within the allowed range.
    float valueForLocation(const Point& location) const;

    float _value = 0.0f;
    float _minimumValue = 0.0f;
    float _maximumValue = 0.0f;
    float _minimumAllowedValue = 0.0f;
    float _maximumAllowedValue = 0.0f;
    RefPtr<Sprite> _thumbSprite;
    RefPtr<Sprite> _selectedThumbSprite;
    RefPtr<Sprite> _progressSprite;
    RefPtr<Sprite> _backgroundSprite;
};

} // namespace engine::extension

/// Usage:
/// \code
/// auto* slider = ControlSlider::createWithSprites(Sprite::createWithSpriteFrameName("slider_back.png"),
///                                                 Sprite::createWithSpriteFrameName("slider.png"),
///                                                 Sprite::createWithSpriteFrameName("thumb_up.png"),
///                                                 Sprite::createWithSpriteFrameName("thumb_down.png"));
/// slider->setMaximumValue(1.0f);
/// slider->setMinimumValue(0.0f);   // range and allowed range [0, 1]
/// slider->setValue(storedVolume);
/// slider->addTargetWithActionForControlEvents(screen, controlSelector(&Screen::onVolume),
///                                             Control::EVENT_VALUE_CHANGED);
/// \endcode
