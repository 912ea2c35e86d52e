/*
 * Shows three volume sliders and carries their values to the sound manager and the save store. The
 * table `ROWS` ties a caption, a save key, a setter and a handler together; `addRow()` builds a
 * slider from a row, and the handler passes the same row to `applyVolume()`. A moved slider
 * changes the sound and the stored value at once but only marks the file as outdated. The file
 * itself is written by `saveChangedVolumes()`, when a touch ends or the layer leaves the scene.
 */
#include "game/screens/MenuConfigLayer.h"

#include "engine/base/CreateWith.h"
#include "engine/base/Fail.h"
#include "engine/base/Log.h"
#include "engine/core/events/EventDispatcher.h"
#include "engine/core/events/EventListenerTouchOneByOne.h"
#include "engine/nodes/Sprite.h"
#include "engine/text/Label.h"
#include "engine/widgets/ControlSlider.h"
#include "engine/widgets/Scale9Sprite.h"
#include "game/ExSaveData.h"
#include "game/GameHelpers.h"
#include "game/SoundManager.h"
#include "game/screens/MenuLayout.h"
#include "game/screens/VisibleArea.h"

#include <algorithm>

namespace {

using engine::extension::ControlSlider;

// "おんりょう" in code page 932.
constexpr const char TITLE[] = "\x82\xa8\x82\xf1\x82\xe8\x82\xe5\x82\xa4";
constexpr float WINDOW_SIDE = 250.0f;
constexpr float DEFAULT_VOLUME = 1.0f;

ControlSlider* makeSlider()
{
    return ControlSlider::createWithSprites(engine::Sprite::createWithSpriteFrameName("slider_back.png"),
                                            engine::Sprite::createWithSpriteFrameName("slider.png"),
                                            engine::Sprite::createWithSpriteFrameName("thumb_up.png"),
                                            engine::Sprite::createWithSpriteFrameName("thumb_down.png"));
}

} // namespace

// The handlers below pick their row by fixed index, so the order here must match them. The keys
// name values in existing saves: under a changed key a player's setting would not be found and the
// default would apply. The offsets put the rows at heights 185, 125 and 65 in the window of 250.
const MenuConfigLayer::VolumeRow MenuConfigLayer::ROWS[3] = {
    {"BGM", "BGM_VOLUME", &SoundManager::setBgmVolume, &MenuConfigLayer::onBgmVolumeChanged, 60.0f},
    {"SE", "SE_VOLUME", &SoundManager::setSeVolume, &MenuConfigLayer::onSeVolumeChanged, 0.0f},
    {"VOICE", "VOICE_VOLUME", &SoundManager::setVoiceVolume, &MenuConfigLayer::onVoiceVolumeChanged, -60.0f},
};

MenuConfigLayer* MenuConfigLayer::create()
{
    return engine::createWith("MenuConfigLayer::create", new MenuConfigLayer(),
                              [](MenuConfigLayer* layer) { return layer->init(); });
}

bool MenuConfigLayer::init()
{
    if (!engine::Layer::init())
        return false;
    // The layer's resting place, to which a skip in the main menu brings it back.
    setBaseState(engine::Point(0, 0));

    engine::extension::Scale9Sprite* window = makeWindow(engine::Size(WINDOW_SIDE, WINDOW_SIDE));
    if (!window)
        return false;
    window->setPosition(VisibleArea().centre() + engine::Point(-70, 0));
    addChildWithZOrder(window, 0);

    const float half = WINDOW_SIDE * 0.5f;
    addKanaLabel(window, ansiToUtf8(TITLE), engine::Point(0.5f, 0.5f), engine::Point(half, half + 100));
    // One row that cannot be built fails the whole layer; it is not shown with a slider missing.
    for (const VolumeRow& row : ROWS)
        if (!addRow(window, row))
            return false;

    listenForTouchEnds();
    slideInFromLeft(this);
    return true;
}

bool MenuConfigLayer::addRow(engine::Node* window, const VolumeRow& row)
{
    const float half = WINDOW_SIDE * 0.5f;
    // Anchored at its right edge, the caption ends at x = 75 whatever its length, and the slider
    // sits at x = 165.
    addKanaLabel(window, row.caption, engine::Point(1.0f, 0.5f), engine::Point(half - 50, half + row.offsetY));
    ControlSlider* slider = makeSlider();
    if (!slider)
        ENGINE_FAIL(false, "the %s slider has no sprites", row.caption);
    slider->setPosition(engine::Point(half + 40, half + row.offsetY));
    slider->setMaximumValue(1.0f);
    slider->setMinimumValue(0.0f);
    // A save without this key gives 1.0, the full volume.
    slider->setValue(ExSaveData::getInstance()->getFloat(row.saveKey, DEFAULT_VOLUME));
    // Registered after the value is set, so building the screen changes no volume.
    slider->addTargetWithActionForControlEvents(this, engine::extension::controlSelector(row.handler),
                                                engine::extension::Control::EVENT_VALUE_CHANGED);
    window->addChild(slider);
    return true;
}

void MenuConfigLayer::onBgmVolumeChanged(engine::Ref* sender, int /*controlEvent*/) { applyVolume(sender, ROWS[0]); }

void MenuConfigLayer::onSeVolumeChanged(engine::Ref* sender, int /*controlEvent*/) { applyVolume(sender, ROWS[1]); }

void MenuConfigLayer::onVoiceVolumeChanged(engine::Ref* sender, int /*controlEvent*/)
{
    applyVolume(sender, ROWS[2]);
}

// Runs for each value change, so possibly many times in one drag. That is why it stops at the
// store in memory and sets the flag, leaving the file for the end of the touch.
void MenuConfigLayer::applyVolume(engine::Ref* sender, const VolumeRow& row)
{
    auto* slider = dynamic_cast<ControlSlider*>(sender);
    if (!slider)
        return;
    // Keeps the sound manager and the store within the same limits: 1.2 would reach both as 1.0.
    const float volume = std::clamp(slider->getValue(), 0.0f, 1.0f);
    (SoundManager::getInstance()->*row.setter)(volume);
    ExSaveData::getInstance()->setFloat(row.saveKey, volume);
    _unsavedChange = true;
}

void MenuConfigLayer::listenForTouchEnds()
{
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // A touch has to be claimed at its start for its end to be reported here.
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    // The sliders are asked first (drawn above the layer), so their last
    // value has been applied by the time the touch ends here.
    listener->onTouchEnded = [this](engine::Touch*, engine::Event*) { saveChangedVolumes(); };
    // A touch that the system breaks off may have moved a slider too, so it saves in the same way.
    listener->onTouchCancelled = listener->onTouchEnded;
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void MenuConfigLayer::saveChangedVolumes()
{
    if (!_unsavedChange)
        return;
    // After a failed write the flag stays set, so the next touch end or `onExit()` tries again.
    if (ExSaveData::getInstance()->save())
        _unsavedChange = false;
    else
        engine::log("MenuConfigLayer: the volumes stay in memory only");
}

void MenuConfigLayer::onExit()
{
    // Covers a change whose touch has not ended yet, for example when backspace changes the mode
    // during a drag. Without a pending change nothing is written.
    saveChangedVolumes();
    engine::Layer::onExit();
}
