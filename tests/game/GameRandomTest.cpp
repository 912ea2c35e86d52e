/*
 * Checks the game's random numbers by replaying them. Each test starts from the same ten seed
 * words, fed in before the engine is seeded, so draws can be compared with a second Mersenne
 * Twister and a failure repeats on every run. TearDown then removes the fixed words.
 */
#include "game/GameRandom.h"

#include "engine/platform/posix/RandomSource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace {

// Ten different words, so that taking fewer, more or them in another order
// seeds another engine.
const std::vector<std::uint32_t> SEED_WORDS = {3u, 1u, 4u, 1592653589u, 2u, 718281828u, 31415u, 0xffffffffu, 0u, 27u};

class GameRandomTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before initRandom, which takes its seeds from this source.
        engine::platform::setFixedRandomSeeds(SEED_WORDS);
        initRandom();
    }
    void TearDown() override { engine::platform::setFixedRandomSeed(std::nullopt); }
};

TEST_F(GameRandomTest, InitRandomSeedsTheTwisterWithTenSeedsInOrder)
{
    std::seed_seq sequence(SEED_WORDS.begin(), SEED_WORDS.end());
    std::mt19937 expected(sequence);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(puzzleRandomEngine()(), expected()) << "draw " << i;

    initRandom(); // the fixed source starts over: the same ten words again
    // Rewinds the reference engine too, which is already five draws ahead.
    expected.seed(sequence);
    EXPECT_EQ(puzzleRandomEngine()(), expected()) << "the same seed replays the same game";
}

TEST_F(GameRandomTest, IntegersCoverTheirInclusiveRange)
{
    struct Case {
        int low, high;
        std::set<int> all;
    };
    const Case cases[] = {
        {0, 4, {0, 1, 2, 3, 4}},
        {-2, 1, {-2, -1, 0, 1}},
        {3, 3, {3}},
        {5, 2, {5}}, // an empty range gives its low end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << " .. " << c.high);
        std::set<int> seen;
        // With at most five values, 500 draws leave practically no chance of missing one, and both
        // ends must turn up.
        for (int i = 0; i < 500; ++i)
            seen.insert(randomInt(c.low, c.high));
        EXPECT_EQ(seen, c.all);
    }
}

TEST_F(GameRandomTest, RealsAreTheOutputOverTwoToThe32Scaled)
{
    // A copy by value, so drawing from it does not advance the game's engine. The two stay in step
    // only if each real uses exactly one output. An output of 2147483648 is the fraction 0.5,
    // which the range -2 to 2 turns into 0.
    std::mt19937 copy = puzzleRandomEngine();
    EXPECT_FLOAT_EQ(randomReal(0.0f, 1.0f), static_cast<float>(copy() / 4294967296.0));
    EXPECT_FLOAT_EQ(randomReal(-2.0f, 2.0f), static_cast<float>(-2.0 + 4.0 * (copy() / 4294967296.0)));

    for (int i = 0; i < 1000; ++i) {
        const float angle = randomReal(0.0f, 360.0f);
        ASSERT_GE(angle, 0.0f);
        ASSERT_LT(angle, 360.0f);
    }
    EXPECT_EQ(randomReal(4.0f, 4.0f), 4.0f) << "an empty range gives its low end";
}

} // namespace
