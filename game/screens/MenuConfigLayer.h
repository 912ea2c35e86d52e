#pragma once
/// The volume settings of the main menu: a window titled "おんりょう" with one
/// slider each for the music, the effects and the voices.
///
/// Moving a slider is heard at once (the sound manager's volume) and kept in
/// the save store. The save file is written when a touch on the layer ends
/// after a change, and when the layer leaves the scene with a change still
/// unwritten; never in the destructor, which may run in the Director's purge
/// when nothing may be called any more.
///
/// Usage:
/// \code
/// MenuConfigLayer* settings = MenuConfigLayer::create();   // autoreleased, or null
/// scene->addChildWithZOrder(settings, 5);                    // slides in from the left
/// \endcode

#include "engine/core/Layer.h"
#include "game/ui/ExProtocol.h"

class SoundManager;

namespace engine {
class Node;
} // namespace engine

class MenuConfigLayer : public engine::Layer, public ExProtocol {
public:
    /// A new autoreleased settings layer; null (logged) when it cannot be built.
    static MenuConfigLayer* create();

    /// Value-changed handlers of the three sliders: the sender's value,
    /// clamped to 0 ... 1, goes to the sound manager and the save store.
    /// A sender that is not a slider is ignored.
    void onBgmVolumeChanged(engine::Ref* sender, int controlEvent);
    void onSeVolumeChanged(engine::Ref* sender, int controlEvent);
    void onVoiceVolumeChanged(engine::Ref* sender, int controlEvent);

    /// Writes a change not yet in the save file, then leaves.
    void onExit() override;

protected:
    MenuConfigLayer() = default;

    [[nodiscard]] bool init() override;

private:
    using VolumeSetter = void (SoundManager::*)(float);
    using VolumeHandler = void (MenuConfigLayer::*)(engine::Ref*, int);

    /// One slider row: caption, save key, where the value goes.
    struct VolumeRow {
        const char* caption;
        const char* saveKey;
        VolumeSetter setter;
        VolumeHandler handler;
        float offsetY; ///< from the window's centre
    };

    static const VolumeRow ROWS[3];

    /// Caption and slider of `row` in `window`; false when the slider's sprites are missing.
    [[nodiscard]] bool addRow(engine::Node* window, const VolumeRow& row);
    /// Apply and keep the value of `sender` (a slider) as `row` says.
    void applyVolume(engine::Ref* sender, const VolumeRow& row);
    /// Claims every touch without swallowing it, to save when it ends.
    void listenForTouchEnds();
    /// Write the save file when a volume changed since the last write.
    void saveChangedVolumes();

    bool _unsavedChange = false;
};
