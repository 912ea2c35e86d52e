#include "game/ui/ExMenuItem.h"

#include "engine/base/CreateWith.h"
#include "engine/base/RefPtr.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/FadeTo.h"
#include "engine/core/actions/ScaleTo.h"
#include "engine/core/actions/Sequence.h"
#include "engine/nodes/Sprite.h"

ExMenuItem* ExMenuItem::create(engine::Sprite* normal, engine::Sprite* selected, engine::Sprite* disabled,
                               Callback callback)
{
    return engine::createWith("ExMenuItem::create", new ExMenuItem(), [&](ExMenuItem* item) {
        return item->initWithImages(normal, selected, disabled, std::move(callback));
    });
}

bool ExMenuItem::initWithImages(engine::Sprite* normal, engine::Sprite* selected, engine::Sprite* disabled,
                                Callback callback)
{
    if (!initWithCallback(std::move(callback)))
        return false;
    _restScale = 1.0f;
    setBaseState(engine::Point(0, 0));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    _normalImage = normal;
    _selectedImage = selected;
    _disabledImage = disabled;
    addImage(normal, true);
    addImage(selected, false);
    addImage(disabled, false);
    if (normal)
        setContentSize(normal->getContentSize());
    return true;
}

void ExMenuItem::addImage(engine::Sprite* image, bool visible)
{
    if (!image)
        return;
    image->setAnchorPoint(engine::Point(0, 0));
    image->setVisible(visible);
    addChild(image);
}

void ExMenuItem::zoomTo(float scale)
{
    stopActionByTag(ZOOM_TAG);
    engine::Action* zoom = engine::ScaleTo::createWithScale(_duration, scale);
    zoom->setTag(ZOOM_TAG);
    runAction(zoom);
}

void ExMenuItem::select()
{
    if (!_enabled)
        return;
    MenuItem::select();
    // A zoom still running means the item is between two states: its rest
    // scale is still the one that zoom started from.
    if (!getActionByTag(ZOOM_TAG))
        _restScale = getBaseScale();
    zoomTo(_restScale * _selectedScale);
    if (_selectedImage) {
        // A fade-out still running would hide the image at its end.
        _selectedImage->stopAllActions();
        _selectedImage->runAction(engine::Sequence::create(engine::Show::create(), engine::FadeIn::create(_duration)));
    }
}

void ExMenuItem::unselect()
{
    if (!_enabled)
        return;
    MenuItem::unselect();
    zoomTo(_restScale);
    if (_selectedImage) {
        _selectedImage->stopAllActions();
        _selectedImage->runAction(engine::Sequence::create(engine::FadeOut::create(_duration), engine::Hide::create()));
    }
}

void ExMenuItem::activate()
{
    if (!_enabled)
        return;
    // The callback may drop the last other reference to the item.
    engine::RefPtr<ExMenuItem> keep(this);
    MenuItem::activate();
    // A callback that took the item out of the scene must not leave a paused
    // zoom behind, which would keep the item alive.
    if (isRunning())
        zoomTo(_restScale);
}

void ExMenuItem::setEnabled(bool enabled)
{
    if (enabled == _enabled)
        return;
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void ExMenuItem::updateImagesVisibility()
{
    const bool showDisabled = !_enabled && _disabledImage;
    if (_normalImage)
        _normalImage->setVisible(!showDisabled);
    if (_selectedImage)
        _selectedImage->setVisible(false);
    if (_disabledImage)
        _disabledImage->setVisible(showDisabled);
}
