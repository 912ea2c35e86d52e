#pragma once
/// The game's button: up to three images (normal, selected, disabled) that
/// zooms to its selected scale while selected and cross-fades its selected
/// image over the normal one.
///
/// The images are children anchored at the item's lower-left corner; the
/// item takes the normal image's size and is anchored at its centre, so it
/// zooms about its middle. Every zoom carries `ZOOM_TAG`, so that a new zoom
/// can find and stop the running one. A disabled item ignores select,
/// unselect and activate, and shows its disabled image when it has one (its
/// normal image otherwise).
///
/// Ownership: the item retains its images as children and owns its callback.
/// Main thread only.

#include "engine/nodes/MenuItem.h"
#include "game/ui/ExProtocol.h"

namespace engine {
class Sprite;
}

class ExMenuItem : public engine::MenuItem, public ExProtocol {
public:
    /// The action tag of every zoom of an item.
    static constexpr int ZOOM_TAG = static_cast<int>(0xC0C05002u);

    /// A new autoreleased item of the three images (each may be null; the
    /// item retains those given) calling `callback` with the item when
    /// activated; null (logged) when it cannot be set up.
    static ExMenuItem* create(engine::Sprite* normal, engine::Sprite* selected, engine::Sprite* disabled,
                              Callback callback);

    /// Zoom to rest scale × selected scale and fade the selected image in.
    void select() override;
    /// Zoom back to the rest scale and fade the selected image out.
    void unselect() override;
    /// Call the callback, then zoom back to the rest scale.
    void activate() override;
    /// Store the flag and show the images that go with it.
    void setEnabled(bool enabled) override;

    /// Disabled with a disabled image: only that one shows. Otherwise only the
    /// normal image shows (the selected one fades in on select).
    virtual void updateImagesVisibility();

    /// The scale the item returns to: its base scale as of the last select
    /// that did not interrupt a zoom.
    virtual float getRestScale() const { return _restScale; }
    /// The factor applied to the rest scale while selected (1 by default).
    virtual float getSelectedScale() const { return _selectedScale; }
    virtual void setSelectedScale(float scale) { _selectedScale = scale; }
    /// Seconds of every zoom and fade (0.1 by default).
    virtual float getDuration() const { return _duration; }
    virtual void setDuration(float seconds) { _duration = seconds; }

    engine::Sprite* getNormalImage() const { return _normalImage; }
    engine::Sprite* getSelectedImage() const { return _selectedImage; }
    engine::Sprite* getDisabledImage() const { return _disabledImage; }

protected:
    ExMenuItem() = default;

private:
    [[nodiscard]] bool initWithImages(engine::Sprite* normal, engine::Sprite* selected, engine::Sprite* disabled,
                                      Callback callback);
    /// Add `image` (may be null) as a child at the item's origin.
    void addImage(engine::Sprite* image, bool visible);
    /// Replace the running zoom by one to `scale`.
    void zoomTo(float scale);

    /// Children, so not retained here.
    engine::Sprite* _normalImage = nullptr;
    engine::Sprite* _selectedImage = nullptr;
    engine::Sprite* _disabledImage = nullptr;
    float _restScale = 1.0f;
    float _selectedScale = 1.0f;
    float _duration = 0.1f;
};

/// Usage:
/// \code
/// ExMenuItem* ok = ExMenuItem::create(Sprite::createWithSpriteFrameName("btn_ok_up.png"),
///                                     Sprite::createWithSpriteFrameName("btn_ok_down.png"),
///                                     nullptr, [](engine::Ref*) { startStage(); });
/// ok->setSelectedScale(1.2f);
/// ExMenu* menu = ExMenu::createWithArray({ok});
/// \endcode
