/*
 * Exercises GameSession's working folder, its save file and real launches of the game. The first
 * two tests touch only files and never call start; the last two launch the game without a display,
 * so that it ends by itself and the waits and the log are checked on a finished process. Each test
 * makes its own session.
 */
#include "support/GameSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using testing_support::GameSession;

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(GameSessionTest, OwnAssetsReplaceTheLinksAndNeverTheBuiltFiles)
{
    const std::string built = std::string(ZV_BINARY_DIR) + "/assets/Data/stage.dat";
    const std::string builtBytes = readFile(built);
    // readFile gives an empty string for a file it cannot open, so without this check two missing
    // files would compare equal below.
    ASSERT_FALSE(builtBytes.empty());

    GameSession session;
    EXPECT_EQ(session.read("game/Data/stage.dat"), builtBytes) << "the working folder links every built asset";
    session.writeAsset("Data/stage.dat", R"({"0":{}})");
    // Enciphering the stored bytes must give the plain text back, which holds only while the
    // cipher is its own inverse.
    EXPECT_EQ(GameSession::encipher(session.read("game/Data/stage.dat")), R"({"0":{}})");
    EXPECT_EQ(readFile(built), builtBytes);

    session.removeAsset("Texture");
    EXPECT_FALSE(std::filesystem::exists(session.file("game/Texture")));
    EXPECT_TRUE(std::filesystem::exists(std::string(ZV_BINARY_DIR) + "/assets/Texture/tp_sprites.dat"));
}

TEST(GameSessionTest, SaveIsWrittenEncipheredAndReadBackDeciphered)
{
    GameSession session;
    EXPECT_EQ(session.readSave(), "") << "no save before a test or the game writes one";
    session.writeSave(R"({"EQUIP_MAGIC":2})");
    EXPECT_EQ(session.savePath(), session.file("data/zorvelle/save.dat"));
    EXPECT_NE(session.rawSave(), R"({"EQUIP_MAGIC":2})");
    EXPECT_EQ(session.rawSave(), GameSession::encipher(R"({"EQUIP_MAGIC":2})"));
    EXPECT_EQ(session.readSave(), R"({"EQUIP_MAGIC":2})");
}

TEST(GameSessionTest, WaitsReturnAtOnceWhenTheGameHasEnded)
{
    GameSession session;
    session.setEnvironment("DISPLAY");
    ASSERT_TRUE(session.start());
    EXPECT_FALSE(session.start()) << "a run after the first goes through restart";
    // The exit is awaited first so that the later waits meet a game that has already ended; a line
    // logged before the end must still be found.
    EXPECT_EQ(session.waitForExit(), 1);
    EXPECT_EQ(session.waitForWindow().id(), 0u);
    EXPECT_FALSE(session.waitForLog("no such line"));
    EXPECT_TRUE(session.waitForLog("GLView:")) << session.log();
}

TEST(GameSessionTest, ALeakInTheGameEndsItWithTheSanitizerCode)
{
#ifndef __SANITIZE_ADDRESS__
    // GTEST_SKIP returns from the test, so without the sanitizer nothing below it runs.
    GTEST_SKIP() << "only the sanitizer build checks for leaks";
#endif
    GameSession session;
    session.setEnvironment("DISPLAY"); // a launch that fails at once with 1, and no window to wait for
    session.preload(ZV_LEAK_AT_LOAD);
    ASSERT_TRUE(session.start());
    EXPECT_EQ(session.waitForExit(), GameSession::SANITIZER_EXIT_CODE) << session.log();
    EXPECT_NE(session.log().find("ERROR: LeakSanitizer: detected memory leaks"), std::string::npos)
        << session.log();
}

} // namespace
