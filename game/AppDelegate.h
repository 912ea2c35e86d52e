#pragma once
/// The game's application delegate: configures the window (shown white at once,
/// before the rest loads) and the engine, then starts the first scene.

#include "engine/platform/Application.h"

class ExSaveData;

class AppDelegate : public engine::Application {
public:
    /// Ends the sound manager; the engine has been purged (and the splash's
    /// music threads joined) when `run` returned.
    ~AppDelegate() override;

    /// Give a store without staffs its first one (thunder, rank 1, no bonuses)
    /// and save it; every start saves, changed or not. Returns the save's result.
    static bool ensureFirstStaff(ExSaveData& store);

    bool onLaunch() override;
    void onEnterBackground() override;
    void onEnterForeground() override;
};
