#include "support/GameSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing_support::GameSession;

constexpr const char FIRST_SAVE[] =
    R"({"MAGIC_DATA":[{"MAGIC_PARAM1":0,"MAGIC_PARAM2":0,"MAGIC_PARAM3":0,"MAGIC_PARAM4":0,"MAGIC_RANK":1,"MAGIC_TYPE":1}]})";

size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

/// Every file and folder the game keeps for the session's profile (its data
/// and config folders; the cache is the GL driver's, which the running copy
/// may fill at any time) with its size, a hash of its bytes and its
/// modification time: what a run changed there.
std::map<std::string, std::string> profileFiles(const GameSession& session)
{
    std::map<std::string, std::string> files;
    for (const char* folder : {"data", "config"}) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(session.file(folder))) {
            std::string bytes;
            if (entry.is_regular_file()) {
                std::ifstream in(entry.path(), std::ios::binary);
                bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            files[entry.path().string()] = (entry.is_directory() ? "folder" : std::to_string(bytes.size()) + " bytes") +
                                           ", hash " + std::to_string(std::hash<std::string>()(bytes)) + ", at " +
                                           std::to_string(entry.last_write_time().time_since_epoch().count());
        }
    }
    return files;
}

/// Whether the save file comes to hold `plain` (deciphered) within a minute.
bool saveBecomes(const GameSession& session, const std::string& plain)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (session.readSave() != plain && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return session.readSave() == plain;
}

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

    // Standard output and error share the log file, as in a terminal: each line is there once.
    const std::string log = session.log();
    EXPECT_EQ(occurrences(log, "AppDelegate: volumes: music 1, effects 1, voices 1\n"), 1u) << log;
    // The music was playing: the sound device is closed all the same, without an OpenAL error.
    EXPECT_EQ(log.find("not closed"), std::string::npos) << log;
    EXPECT_EQ(log.find("SoundManager:"), std::string::npos) << log;
}

// A second copy on the same profile says so and ends at once, changing no
// file of the profile: not even the first copy's temporary files of a save in
// flight, which a clean-up before the lock would take as a killed run's. The
// first copy plays on and ends as usual.
TEST(ZorvelleBinaryTest, ASecondCopyOnTheSameProfileIsRefusedAndWritesNothing)
{
    GameSession session;
    ASSERT_TRUE(session.start());
    testing_support::GameWindow& window = session.waitForWindow();
    ASSERT_NE(window.id(), 0u) << session.log();
    ASSERT_TRUE(saveBecomes(session, FIRST_SAVE)) << session.log();
    for (const char* inFlight : {"/.save.dat.Fl1ght", "/.save.dat.bak.Fl1ght"})
        std::ofstream(session.saveFolder() + inFlight) << session.rawSave();
    const std::map<std::string, std::string> before = profileFiles(session);

    EXPECT_EQ(session.runSecondCopy(), 1) << session.secondCopyLog();
    const std::string refusal = session.secondCopyLog();
    EXPECT_EQ(occurrences(refusal, "Zorvelle is already running."), 1u) << refusal;
    EXPECT_EQ(profileFiles(session), before) << "the profile is as the first copy left it";

    EXPECT_TRUE(window.click(256, 160)) << "the first copy still takes input";
    EXPECT_EQ(session.stop(), 0) << session.log();
    EXPECT_EQ(session.readSave(), FIRST_SAVE);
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
        // Refused at once, and the line says why: nothing is waited on or read for ever.
        {"a FIFO as the sprite sheet",
         [](GameSession& s) {
             s.removeAsset("Texture/tp_sprites.dat");
             ASSERT_EQ(mkfifo(s.assetPath("Texture/tp_sprites.dat").c_str(), 0600), 0);
         },
         "tp_sprites.dat': it is a FIFO"},
        {"the sheet's image a link to a device",
         [](GameSession& s) {
             s.removeAsset("Texture/sprites.dat");
             fs::create_symlink("/dev/zero", s.assetPath("Texture/sprites.dat"));
         },
         "sprites.dat': it is a device"},
        {"an empty font page", [](GameSession& s) { s.writeAsset("Texture/kana_0.dat", ""); },
         "kana_0.dat': it is empty"},
        {"an unreadable save in a read-only folder",
         [](GameSession& s) {
             s.runAsOrdinaryUser();
             ASSERT_EQ(chmod(s.savePath().c_str(), 0), 0);
             ASSERT_EQ(chmod(s.saveFolder().c_str(), 0555), 0);
         },
         "the save file can be neither read nor set aside"},
    };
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
    // The game is held in its open of the sprite sheet, the first asset of the launch.
    session.holdOpen(session.assetPath("Texture/tp_sprites.dat"));
    ASSERT_TRUE(session.start());
    testing_support::GameWindow& window = session.waitForWindow();
    ASSERT_NE(window.id(), 0u) << session.log();
    ASSERT_TRUE(session.waitUntilHeld()) << session.log();
    const testing_support::Rgba whole = window.grab().averageOver(0, 0, 512, 320);
    EXPECT_GT(whole.r + whole.g + whole.b, 3 * 250) << "white, not black, before the splash is made";
    EXPECT_EQ(session.log().find("AppDelegate: volumes"), std::string::npos) << "the launch was still held";

    ASSERT_TRUE(session.releaseHold());
    EXPECT_TRUE(session.waitForLog("AppDelegate: volumes")) << session.log();
    EXPECT_EQ(session.stop(), 0) << session.log();
}

// Assets read after the launch that are no files to read: each is refused at
// once with a line, and the game goes on without that picture or sound.
TEST(ZorvelleBinaryTest, LaterAssetsThatAreNoFilesAreRefusedAndTheGameGoesOn)
{
    GameSession session;
    const char* const fifos[] = {"Data/sh_mosaicv.dat", "Sound/bgm_menu.dat"};
    for (const char* asset : fifos) {
        session.removeAsset(asset);
        ASSERT_EQ(mkfifo(session.assetPath(asset).c_str(), 0600), 0);
    }
    session.removeAsset("Sound/bgm_game.dat");
    fs::create_symlink("/dev/zero", session.assetPath("Sound/bgm_game.dat"));
    ASSERT_TRUE(session.start());
    ASSERT_NE(session.waitForWindow().id(), 0u) << session.log();
    for (const char* asset : fifos)
        EXPECT_TRUE(session.waitForLog("refused '" + session.assetPath(asset) + "': it is a FIFO")) << session.log();
    EXPECT_TRUE(session.waitForLog("refused '" + session.assetPath("Sound/bgm_game.dat") + "': it is a device"))
        << session.log();
    EXPECT_TRUE(session.waitForLog("the logo is drawn plainly")) << session.log();
    EXPECT_EQ(session.stop(), 0) << "the game still answers: " << session.log();
    EXPECT_EQ(session.readSave(), FIRST_SAVE);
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

TEST(ZorvelleBinaryTest, ThingsPlantedInItsFoldersAreRefusedAndTheGameStillComesUp)
{
    GameSession session;
    namespace fs = std::filesystem;
    const std::string settings =
        session.file("config/zorvelle/registry/Software/Imagination Technologies/PVRVFRame/STARTUP/");
    fs::create_directories(settings);
    fs::create_directories(session.saveFolder());
    // Someone else's save, outside the game's folders.
    const std::string victim = session.file("victim.dat");
    const std::string victimBytes = GameSession::encipher(R"({"EQUIP_MAGIC":5})");
    std::ofstream(victim, std::ios::binary) << victimBytes;
    fs::create_symlink(victim, session.savePath());
    fs::create_symlink(victim, session.savePath() + ".tmp");
    fs::create_symlink(victim, settings + "hide_gui.tmp");
    ASSERT_EQ(mkfifo((settings + "hide_gui").c_str(), 0600), 0);

    ASSERT_TRUE(session.start());
    ASSERT_NE(session.waitForWindow().id(), 0u) << session.log();
    EXPECT_EQ(session.stop(), 0) << session.log();
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(session.savePath())));
    EXPECT_EQ(session.readSave(), FIRST_SAVE) << "nothing was read through the link";
    EXPECT_EQ(session.read("victim.dat"), victimBytes);
    EXPECT_NE(session.log().find("refused '" + session.savePath() + "'"), std::string::npos) << session.log();
    EXPECT_NE(session.log().find("refused '" + settings + "hide_gui'"), std::string::npos) << session.log();
}

// A kill between creating a temporary file and renaming it leaves the file
// behind; the next copy that holds the profile removes what is its own.
TEST(ZorvelleBinaryTest, TemporaryFilesLeftByAKilledRunAreRemovedAtTheNextStart)
{
    GameSession session;
    const std::string settings =
        session.file("config/zorvelle/registry/Software/Imagination Technologies/PVRVFRame/STARTUP/");
    fs::create_directories(settings);
    session.writeSave(FIRST_SAVE);
    const std::string folder = session.saveFolder() + "/";
    const std::string victim = session.file("victim.dat");
    std::ofstream(victim) << "someone else's";
    for (const std::string& leftover : {folder + ".save.dat.a1B2c3", folder + ".save.dat.ZZ9zz9", settings + ".hide_gui.Qw12Er"})
        std::ofstream(leftover) << session.rawSave();
    // Not of the shapes the game makes, or not a plain file: left alone.
    const std::string kept[] = {folder + ".save.dat.tmp", folder + ".save.dat.a1B2c3d", folder + "save.dat.a1B2c3",
                                folder + ".other.dat.a1B2c3", folder + ".save.dat.L1nk00"};
    for (size_t k = 0; k + 1 < std::size(kept); ++k)
        std::ofstream(kept[k]) << "x";
    fs::create_symlink(victim, kept[std::size(kept) - 1]);

    ASSERT_TRUE(session.start());
    ASSERT_NE(session.waitForWindow().id(), 0u) << session.log();
    EXPECT_EQ(session.stop(), 0) << session.log();
    EXPECT_EQ(occurrences(session.log(), "AppDelegate: removed 3 temporary files"), 1u) << session.log();
    EXPECT_FALSE(fs::exists(folder + ".save.dat.a1B2c3"));
    EXPECT_FALSE(fs::exists(folder + ".save.dat.ZZ9zz9"));
    EXPECT_FALSE(fs::exists(settings + ".hide_gui.Qw12Er"));
    for (const std::string& path : kept)
        EXPECT_TRUE(fs::exists(fs::symlink_status(path))) << path;
    EXPECT_EQ(session.read("victim.dat"), "someone else's");
    EXPECT_EQ(session.readSave(), FIRST_SAVE);
}

} // namespace
