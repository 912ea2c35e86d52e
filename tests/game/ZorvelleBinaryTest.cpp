#include "support/GameSession.h"

#include "support/DisplayInputLock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testing_support::GameSession;

constexpr const char FIRST_SAVE[] =
    R"({"MAGIC_DATA":[{"MAGIC_PARAM1":0,"MAGIC_PARAM2":0,"MAGIC_PARAM3":0,"MAGIC_PARAM4":0,"MAGIC_RANK":1,"MAGIC_TYPE":1}]})";

TEST(ZorvelleBinaryTest, OpensItsWindowWritesTheFirstSaveAndEndsCleanlyWhenClosed)
{
    GameSession session;
    ASSERT_TRUE(session.start());
    testing_support::GameWindow& window = session.waitForWindow();
    ASSERT_NE(window.id(), 0u) << session.log();
    const testing_support::WindowImage shot = window.grab();
    EXPECT_EQ(shot.width(), 1024);
    EXPECT_EQ(shot.height(), 640);
    EXPECT_TRUE(window.click(256, 160)) << "xdotool reaches the window";

    EXPECT_EQ(session.stop(), 0) << session.log();
    EXPECT_EQ(session.readSave(), FIRST_SAVE) << "one staff: thunder, rank 1, no bonuses";
    EXPECT_TRUE(std::filesystem::exists(session.wavePath())) << "sound goes to the wave recorder";
    EXPECT_EQ(session.read("config/zorvelle/registry/Software/Imagination Technologies/PVRVFRame/STARTUP/hide_gui"),
              std::string("YES\0", 4));
}

TEST(ZorvelleBinaryTest, EveryStartRewritesTheSaveAndClampsItsVolumes)
{
    GameSession session;
    // Spaces and a stored staff: the game keeps the staff and writes the file compactly.
    session.writeSave(R"({ "BGM_VOLUME": 1.5, "SE_VOLUME": -0.2,
                           "MAGIC_DATA": [ {"MAGIC_TYPE": 3, "MAGIC_RANK": 2} ] })");
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(session.waitForLog("AppDelegate: volumes: music 1, effects 0, voices 1")) << session.log();
    ASSERT_NE(session.waitForWindow().id(), 0u) << session.log();
    EXPECT_EQ(session.stop(), 0) << session.log();
    EXPECT_EQ(session.readSave(), R"({"BGM_VOLUME":1.5,"MAGIC_DATA":[{"MAGIC_RANK":2,"MAGIC_TYPE":3}],"SE_VOLUME":-0.20000000000000001})");
}

TEST(ZorvelleBinaryTest, FailedLaunchSaysWhyExitsWithOneAndLeavesTheSave)
{
    struct Case {
        const char* name;
        std::function<void(GameSession&)> prepare;
        const char* message;
    };
    const Case cases[] = {
        {"no display", [](GameSession& s) { s.setEnvironment("DISPLAY"); }, "DISPLAY"},
        {"no Texture folder", [](GameSession& s) { s.removeAsset("Texture"); }, "\"tp_sprites.dat\""},
        {"no font page", [](GameSession& s) { s.removeAsset("Texture/kana_0.dat"); }, "\"kana_0.dat\""},
        {"an unreadable save in a read-only folder",
         [](GameSession& s) {
             s.runAsOrdinaryUser();
             ASSERT_EQ(chmod(s.savePath().c_str(), 0), 0);
             ASSERT_EQ(chmod(s.saveFolder().c_str(), 0555), 0);
         },
         "the save file can be neither read nor set aside"},
    };
    // Each launch opens a window that the sessions' lock guards; taken once for
    // all of them, the table waits behind the other window tests once, not at every launch.
    testing_support::DisplayInputLock inputLock;
    ASSERT_TRUE(inputLock.isHeld());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameSession session;
        session.writeSave(R"({"EQUIP_MAGIC":0})");
        const std::string before = session.rawSave();
        c.prepare(session);
        ASSERT_TRUE(session.start());
        EXPECT_EQ(session.waitForExit(), 1) << session.log();
        EXPECT_NE(session.log().find(c.message), std::string::npos) << session.log();
        chmod(session.saveFolder().c_str(), 0755);
        chmod(session.savePath().c_str(), 0644);
        EXPECT_EQ(session.rawSave(), before) << "the save is byte for byte as it was";
    }
}

TEST(ZorvelleBinaryTest, TheWindowShowsTheSplashWhiteWhileTheLaunchStillLoads)
{
    GameSession session;
    // A named pipe as the sprite sheet holds the launch in its open until the
    // test opens the other end; the pipe then reads empty and the launch fails.
    const char SHEET[] = "Texture/tp_sprites.dat";
    session.removeAsset(SHEET);
    const std::string sheet = session.assetPath(SHEET);
    ASSERT_EQ(mkfifo(sheet.c_str(), 0600), 0);
    ASSERT_TRUE(session.start());
    testing_support::GameWindow& window = session.waitForWindow();
    ASSERT_NE(window.id(), 0u) << session.log();
    const testing_support::Rgba whole = window.grab().averageOver(0, 0, 512, 320);
    EXPECT_GT(whole.r + whole.g + whole.b, 3 * 250) << "white, not black, before the splash is made";

    const int writer = open(sheet.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    close(writer);
    EXPECT_EQ(session.waitForExit(), 1) << session.log();
    EXPECT_NE(session.log().find("\"tp_sprites.dat\""), std::string::npos) << session.log();
}

TEST(ZorvelleBinaryTest, ReadOnlySaveFolderRunsAndKeepsTheFile)
{
    GameSession session;
    session.writeSave(FIRST_SAVE);
    const std::string before = session.rawSave();
    session.runAsOrdinaryUser();
    ASSERT_EQ(chmod(session.saveFolder().c_str(), 0555), 0);
    ASSERT_TRUE(session.start());
    ASSERT_NE(session.waitForWindow().id(), 0u) << session.log();
    EXPECT_TRUE(session.waitForLog("AppDelegate: progress cannot be kept")) << session.log();
    EXPECT_EQ(session.stop(), 0) << session.log();
    chmod(session.saveFolder().c_str(), 0755);
    EXPECT_EQ(session.rawSave(), before);
}

} // namespace
