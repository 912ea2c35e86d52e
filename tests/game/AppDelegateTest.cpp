/*
 * Tests two start-up duties on real temporary folders: claiming a profile through its lock file,
 * and removing the temporary files a stopped run left behind. Each test plants its files or locks
 * first and captures the log around the call, so the result and the player's message are checked
 * together. The leftovers tests also point the registry root at a temporary folder, because the
 * clean-up counts settings files as well as saves. That root outlives a test, so each of them sets
 * it again before it ends.
 */
#include "game/AppDelegate.h"

#include "engine/platform/posix/FileLock.h"
#include "engine/platform/posix/RegistryValue.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using engine::platform::FileLock;
using testing_support::TempFolder;

// The start-up's claim on the profile: which lock states let the game run, and what the player is told.
TEST(AppDelegateProfileTest, OnlyTheFirstCopyOnAProfileRuns)
{
    // A null `logged` demands a silent claim; any other text must be logged exactly once.
    // `prepare` gets the full path of the lock file and a second lock to hold it with.
    struct Case {
        const char* name;
        std::function<void(const std::string& lockPath, FileLock& other)> prepare;
        const char* folder; ///< below the temporary folder
        bool runs;
        const char* logged;
    } const cases[] = {
        {"a free profile", [](const std::string&, FileLock&) {}, "", true, nullptr},
        {"another copy holds it",
         [](const std::string& at, FileLock& other) { ASSERT_EQ(other.acquire(at), FileLock::Result::Held); }, "",
         false, "Zorvelle: Zorvelle is already running.\n"},
        {"a planted link",
         [](const std::string& at, FileLock&) { ASSERT_EQ(symlink("/etc/passwd", at.c_str()), 0); }, "", false,
         "AppDelegate: the launch failed: the profile's lock file is not a plain file"},
        {"a folder the lock cannot be made in", [](const std::string&, FileLock&) {}, "missing/", true,
         "AppDelegate: runs without the profile lock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder home;
        const std::string folder = home.path() + "/" + c.folder;
        FileLock other;
        // `other` lives in the loop body and not in `prepare`, so a lock taken there is still held
        // when the claim is made.
        c.prepare(folder + AppDelegate::PROFILE_LOCK_FILE, other);
        testing_support::LogCapture log;
        FileLock lock;
        EXPECT_EQ(AppDelegate::claimProfile(lock, folder), c.runs);
        // Running does not imply holding: in `missing/` the claim returns true without a lock, so
        // a case with a folder of its own expects isHeld() to be false.
        EXPECT_EQ(lock.isHeld(), c.runs && !*c.folder) << "held while the game runs";
        if (c.logged) {
            EXPECT_EQ(log.count(c.logged), 1u);
        } else {
            EXPECT_TRUE(log.lines.empty());
        }
    }
}

TEST(AppDelegateLeftoversTest, TheSavesAndTheSettingsLeftoversGoWithOneLine)
{
    TempFolder data;
    TempFolder settings;
    engine::platform::setRegistryRoot(settings.path());
    data.write(".save.dat.a1B2c3", "a whole save");
    data.write(".save.dat.b1B2c3", "another");
    data.write(".zorvelle.lock.a1B2c3", "not the save's");
    settings.write("Key/.hide_gui.Qw12Er", "YES");
    {
        testing_support::LogCapture log;
        // Three is two save files plus one settings file; the lock's leftover has the same
        // six-character ending but another base name, so it stays.
        EXPECT_EQ(AppDelegate::removeLeftovers(data.path() + "/"), 3);
        EXPECT_EQ(log.lines, std::vector<std::string>{"AppDelegate: removed 3 temporary files left by an interrupted run\n"});
    }
    EXPECT_TRUE(std::filesystem::exists(data.file(".zorvelle.lock.a1B2c3")));
    testing_support::LogCapture log;
    EXPECT_EQ(AppDelegate::removeLeftovers(data.path() + "/"), 0);
    EXPECT_TRUE(log.lines.empty()) << "a clean start says nothing";
    engine::platform::setRegistryRoot("");
}

// The backup is replaced through a temporary name of the same shape; what a
// kill left there goes by the same rule as the save's own.
TEST(AppDelegateLeftoversTest, TheBackupsLeftoversGoByTheSameRule)
{
    TempFolder data;
    TempFolder settings;
    engine::platform::setRegistryRoot(settings.path());
    TempFolder outside;
    const std::string victim = outside.write("victim", "someone else's");
    data.write(".save.dat.bak.a1B2c3", "the previous save");
    // Each name misses the pattern by one detail: seven characters at the end, five, no leading
    // dot, and a hyphen among the six.
    const std::string kept[] = {".save.dat.bak.a1B2c3d", ".save.dat.bak.a1B2c", "save.dat.bak.a1B2c3",
                                ".save.dat.bak.a1-2c3"};
    for (const std::string& name : kept)
        data.write(name, "x");
    // The ending `L1nk00` fits the pattern, so only its being a link can keep this entry.
    ASSERT_EQ(symlink(victim.c_str(), data.file(".save.dat.bak.L1nk00").c_str()), 0);

    EXPECT_EQ(AppDelegate::removeLeftovers(data.path() + "/"), 1);
    EXPECT_FALSE(std::filesystem::exists(data.file(".save.dat.bak.a1B2c3")));
    for (const std::string& name : kept)
        EXPECT_TRUE(std::filesystem::exists(data.file(name))) << name;
    EXPECT_TRUE(std::filesystem::is_symlink(data.file(".save.dat.bak.L1nk00"))) << "a link is never removed";
    EXPECT_EQ(outside.read("victim"), "someone else's");
    engine::platform::setRegistryRoot("");
}

} // namespace
