#pragma once
/// The game's application delegate: configures the window (shown white at once,
/// before the rest loads) and the engine, then starts the first scene.

#include "engine/platform/Application.h"

#include <string>

class ExSaveData;

namespace engine::platform {
class FileLock;
}

class AppDelegate : public engine::Application {
public:
    /// The file in the writable folder that the running copy of the game holds locked.
    static constexpr const char* PROFILE_LOCK_FILE = "zorvelle.lock";

    /// Ends the sound manager; the engine has been purged (and the splash's
    /// music threads joined) when `run` returned.
    ~AppDelegate() override;

    /// Take `lock` on the profile lock file in `folder` (with its trailing
    /// separator), before anything is read or written: two copies on one
    /// profile would overwrite each other's progress. False when the game must
    /// end at once with nothing written: another copy holds the lock (a message
    /// box says so), or something other than a plain file stands at its name.
    /// A folder where the lock cannot be made at all (read-only) lets the game
    /// run: it cannot keep progress there either.
    static bool claimProfile(engine::platform::FileLock& lock, const std::string& folder);

    /// Remove the temporary files that a killed run left in `folder` (the
    /// writable folder, with its trailing separator) beside the save and its
    /// backup, and in the settings store; one line says how many, when there
    /// were any. Only while this copy holds the profile's lock: no other is
    /// writing there.
    /// Returns how many were removed.
    static int removeLeftovers(const std::string& folder);

    /// Give a store without staffs its first one (thunder, rank 1, no bonuses)
    /// and save it; every start saves, changed or not. Returns the save's result.
    static bool ensureFirstStaff(ExSaveData& store);

    bool onLaunch() override;
    void onEnterBackground() override;
    void onEnterForeground() override;
};
