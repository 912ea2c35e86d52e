#include "game/CheckedAlCall.h"

#include "game/SoundManager.h"

#include <AL/al.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// No source has this name: every call on it sets AL_INVALID_NAME.
constexpr ALuint NO_SUCH_SOURCE = 0x7FFFFFF0u;

class CheckedAlCallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The manager makes the game's one context current.
        if (!SoundManager::getInstance()->hasDevice())
            GTEST_SKIP() << "no OpenAL device, not even the null one";
    }

    static bool failingCall()
    {
        return checkedAlCall("a call on a missing source", [] { alSourcePlay(NO_SUCH_SOURCE); });
    }

    static bool passingCall()
    {
        return checkedAlCall("a query", [] {
            ALint model = 0;
            alGetIntegerv(AL_DISTANCE_MODEL, &model);
        });
    }
};

TEST_F(CheckedAlCallTest, ReportsTheErrorOfItsOwnCallsOnly)
{
    EXPECT_FALSE(failingCall());
    EXPECT_TRUE(passingCall()) << "the earlier failure was read by its own check";
    alSourcePlay(NO_SUCH_SOURCE);
    EXPECT_TRUE(passingCall()) << "an error left by an unchecked call is not blamed on the next one";
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

// The threads that preload music share the context's one error state; each
// thread must still see exactly the outcome of its own calls.
TEST_F(CheckedAlCallTest, ThreadsSharingTheContextNeverSeeEachOthersErrors)
{
    constexpr int ROUNDS = 5000;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        const bool failing = t % 2 == 0;
        threads.emplace_back([failing, &wrong] {
            for (int round = 0; round < ROUNDS; ++round)
                if ((failing ? failingCall() : passingCall()) == failing)
                    ++wrong;
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
