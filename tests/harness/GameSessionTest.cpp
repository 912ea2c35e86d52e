#include "support/GameSession.h"

#include "support/DisplayInputLock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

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
    ASSERT_FALSE(builtBytes.empty());

    GameSession session;
    EXPECT_EQ(session.read("game/Data/stage.dat"), builtBytes) << "the working folder links every built asset";
    session.writeAsset("Data/stage.dat", R"({"0":{}})");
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
    EXPECT_FALSE(session.start()) << "one run per session";
    EXPECT_EQ(session.waitForExit(), 1);
    EXPECT_EQ(session.waitForWindow().id(), 0u);
    EXPECT_FALSE(session.waitForLog("no such line"));
    EXPECT_TRUE(session.waitForLog("GLView:")) << session.log();
}

TEST(GameSessionTest, ALeakInTheGameEndsItWithTheSanitizerCode)
{
#ifndef __SANITIZE_ADDRESS__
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

/// Another process that holds the display's input lock while alive.
class LockHolder {
public:
    LockHolder()
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        _pid = fork();
        if (_pid == 0) {
            testing_support::DisplayInputLock lock;
            if (!lock.isHeld())
                _exit(1);
            (void)!write(ready[1], "x", 1);
            pause();
            _exit(0);
        }
        close(ready[1]);
        char byte = 0;
        _held = _pid > 0 && read(ready[0], &byte, 1) == 1;
        close(ready[0]);
    }

    ~LockHolder()
    {
        if (_pid <= 0)
            return;
        ::kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
    }

    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool isHeld() const { return _held; }

private:
    pid_t _pid = -1;
    bool _held = false;
};

TEST(GameSessionTest, GameWithoutADisplayStartsWhileTheInputLockIsHeld)
{
    // A session that waited for the lock would wait for this holder forever.
    LockHolder holder;
    ASSERT_TRUE(holder.isHeld());
    for (const char* change : {"DISPLAY", "DISPLAY="}) {
        SCOPED_TRACE(change);
        GameSession session;
        session.setEnvironment(change);
        ASSERT_TRUE(session.start());
        EXPECT_EQ(session.waitForExit(), 1) << session.log();
    }
}

} // namespace
