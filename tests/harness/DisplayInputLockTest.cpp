#include "support/DisplayInputLock.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using testing_support::DisplayInputLock;

/// Whether another process could take the display's input lock right now.
bool freeForAnotherProcess()
{
    return std::system(("flock --nonblock " + DisplayInputLock::filePath() + " true").c_str()) == 0;
}

TEST(DisplayInputLockTest, HoldersInOneProcessShareTheLockUntilTheLastGoes)
{
    DisplayInputLock outer;
    ASSERT_TRUE(outer.isHeld());
    {
        // A second lock of the file would wait for the first forever.
        DisplayInputLock inner;
        EXPECT_TRUE(inner.isHeld());
        EXPECT_FALSE(freeForAnotherProcess());
    }
    EXPECT_FALSE(freeForAnotherProcess()) << "the outer holder still has it";
}

} // namespace
