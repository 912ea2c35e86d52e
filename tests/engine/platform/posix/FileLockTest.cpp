/*
 * Checks a file lock that admits one holder at a time, both inside a process and between
 * processes. Trying to acquire it ends as held, held elsewhere, refused because of what is at the
 * path, or unavailable because the file cannot be opened. Release, the destructor and the death of
 * the holding process each free the lock, but the file stays.
 */
#include "engine/platform/posix/FileLock.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using engine::platform::FileLock;
using testing_support::TempFolder;

class FileLockTest : public ::testing::Test {
protected:
    std::string lockPath() const { return folder.file("game.lock"); }

    TempFolder folder;
};

TEST_F(FileLockTest, OneHolderAtATimeUntilReleased)
{
    {
        FileLock first;
        ASSERT_EQ(first.acquire(lockPath()), FileLock::Result::Held);
        EXPECT_TRUE(first.isHeld());
        // Two objects in one process have to compete as well, so the lock cannot be of a kind that
        // belongs to the process as a whole.
        FileLock second;
        EXPECT_EQ(second.acquire(lockPath()), FileLock::Result::HeldElsewhere);
        EXPECT_FALSE(second.isHeld());

        first.release();
        EXPECT_FALSE(first.isHeld());
        EXPECT_EQ(second.acquire(lockPath()), FileLock::Result::Held);
        EXPECT_EQ(first.acquire(lockPath()), FileLock::Result::HeldElsewhere);
    }
    // The second lock was still held when the block ended, so its destructor had to free it.
    FileLock after;
    EXPECT_EQ(after.acquire(lockPath()), FileLock::Result::Held) << "the destructor released it";
    struct stat info{};
    ASSERT_EQ(stat(lockPath().c_str(), &info), 0) << "the file stays";
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(FileLockTest, AnExistingFileIsLockedAsItIs)
{
    folder.write("game.lock", "left by an older run");
    FileLock lock;
    ASSERT_EQ(lock.acquire(lockPath()), FileLock::Result::Held);
    EXPECT_EQ(folder.read("game.lock"), "left by an older run") << "never truncated";
}

// Another process is kept out while the holder lives, and let in once the
// kernel drops the lock of a holder that was killed.
TEST_F(FileLockTest, TheLockHoldsAcrossProcessesAndGoesWithItsHolder)
{
    // The pipe tells the parent when the child has tried the lock. Without it the parent could get
    // there first.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    // The child reports by a single byte, since a failed expectation here would not reach the
    // parent. It leaves through _exit so that it does not go on to run the other tests.
    if (holder == 0) {
        FileLock lock;
        const char held = lock.acquire(lockPath()) == FileLock::Result::Held ? 'y' : 'n';
        if (write(ready[1], &held, 1) != 1)
            _exit(1);
        pause(); // until killed
        _exit(0);
    }
    // With the parent's write end closed, a child that dies early makes the read return 0 instead
    // of waiting for ever.
    close(ready[1]);
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    close(ready[0]);
    EXPECT_EQ(held, 'y');

    FileLock lock;
    EXPECT_EQ(lock.acquire(lockPath()), FileLock::Result::HeldElsewhere);
    // SIGKILL runs no destructor, so only the kernel can free the lock. The wait makes sure that
    // the child is gone before the next attempt.
    kill(holder, SIGKILL);
    ASSERT_EQ(waitpid(holder, nullptr, 0), holder);
    EXPECT_EQ(lock.acquire(lockPath()), FileLock::Result::Held);
}

// What is planted at the lock's name is refused at once with a log line:
// never followed, created through, truncated or waited on.
TEST_F(FileLockTest, PlantedLinksPipesAndFoldersAreRefused)
{
    struct Case {
        const char* name;
        std::function<void(const TempFolder&, const std::string&)> plant;
        const char* logged;
    } const cases[] = {
        {"a link to a file",
         [](const TempFolder& f, const std::string& at) {
             ASSERT_EQ(symlink(f.write("target", "keep").c_str(), at.c_str()), 0);
         },
         "is a link"},
        {"a dangling link",
         [](const TempFolder& f, const std::string& at) { ASSERT_EQ(symlink(f.file("target").c_str(), at.c_str()), 0); },
         "is a link"},
        {"a named pipe", [](const TempFolder&, const std::string& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); },
         "is a named pipe"},
        {"a folder", [](const TempFolder&, const std::string& at) { ASSERT_EQ(mkdir(at.c_str(), 0700), 0); },
         "is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs its own folder, because they all use the same two names.
        TempFolder place;
        const std::string at = place.file("game.lock");
        c.plant(place, at);
        testing_support::LogCapture log;
        FileLock lock;
        EXPECT_EQ(lock.acquire(at), FileLock::Result::Refused);
        EXPECT_FALSE(lock.isHeld());
        EXPECT_EQ(log.count("FileLock: " + at + " " + c.logged), 1u);
        struct stat info{};
        // Either there is no target, as after the dangling link, or it still holds its text. A
        // target created through the link would be empty and fail here.
        EXPECT_TRUE(lstat(place.file("target").c_str(), &info) != 0 || place.read("target") == "keep")
            << "the link's target is neither created nor changed";
    }
}

TEST_F(FileLockTest, AFolderThatIsNotThereMakesTheLockUnavailable)
{
    testing_support::LogCapture log;
    FileLock lock;
    // A missing parent folder is told apart from a planted object, and acquiring does not create
    // it.
    EXPECT_EQ(lock.acquire(folder.file("missing/game.lock")), FileLock::Result::Unavailable);
    EXPECT_FALSE(lock.isHeld());
    EXPECT_EQ(log.count("FileLock: cannot open " + folder.file("missing/game.lock")), 1u);
}

} // namespace
