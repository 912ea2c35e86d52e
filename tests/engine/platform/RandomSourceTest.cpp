/*
 * Checks that the random seed can be pinned to one value or to a repeating list, directly or from
 * an environment variable, and released again. The pinned seed outlives the call that set it, so
 * the fixture clears it after each test and the environment table clears it before each row.
 */
#include "engine/platform/posix/RandomSource.h"

#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace {

using engine::platform::randomSeed;
using engine::platform::setFixedRandomSeed;
using engine::platform::useFixedRandomSeedFromEnvironment;

class RandomSourceTest : public ::testing::Test {
protected:
    void TearDown() override { setFixedRandomSeed(std::nullopt); }
};

TEST_F(RandomSourceTest, FixedSeedIsAnsweredUntilCleared)
{
    setFixedRandomSeed(1234u);
    EXPECT_EQ(randomSeed(), 1234u);
    EXPECT_EQ(randomSeed(), 1234u);
    setFixedRandomSeed(std::nullopt);
    // The device may repeat a value once; eight in a row would mean it is still fixed.
    bool varied = false;
    for (int i = 0; i < 8 && !varied; ++i)
        varied = randomSeed() != 1234u;
    EXPECT_TRUE(varied);
}

TEST_F(RandomSourceTest, FixedSeedsAreAnsweredInTurnAndThenFromTheFirstAgain)
{
    // One value is taken from this list to move the position on. If the position were kept, the
    // next list would start at 20 instead of 10.
    engine::platform::setFixedRandomSeeds({5u, 6u, 7u});
    randomSeed();
    engine::platform::setFixedRandomSeeds({10u, 20u, 30u});
    for (std::uint32_t expected : {10u, 20u, 30u, 10u, 20u})
        EXPECT_EQ(randomSeed(), expected) << "a new list starts at its first value";
    setFixedRandomSeed(9u);
    EXPECT_EQ(randomSeed(), 9u);
    EXPECT_EQ(randomSeed(), 9u);
}

TEST_F(RandomSourceTest, EnvironmentFixesOnlyAPlainDecimalSeed)
{
    using Found = engine::platform::SeedFromEnvironment;
    struct Case {
        std::optional<std::string> value;
        std::optional<std::uint32_t> seed;
        engine::platform::SeedFromEnvironment found;
    };
    // The limits sit side by side: 4294967295 is the largest 32-bit value, and one more must be
    // reported as malformed instead of wrapping round to 0.
    const Case cases[] = {
        {"42", 42u, Found::FIXED},
        {"0", 0u, Found::FIXED},
        {"4294967295", 4294967295u, Found::FIXED},
        {"4294967296", std::nullopt, Found::MALFORMED},
        {"-1", std::nullopt, Found::MALFORMED},
        {"+5", std::nullopt, Found::MALFORMED},
        {" 5", std::nullopt, Found::MALFORMED},
        {"12x", std::nullopt, Found::MALFORMED},
        {"", std::nullopt, Found::MALFORMED},
        {std::nullopt, std::nullopt, Found::UNSET},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.value_or("(unset)"));
        // Without this, a seed pinned by the row before could answer for this one.
        setFixedRandomSeed(std::nullopt);
        testing_support::ScopedEnvironment environment(engine::platform::FIXED_SEED_VARIABLE, c.value);
        EXPECT_EQ(useFixedRandomSeedFromEnvironment(), c.found);
        // Rows without a seed check the status alone, since an unpinned seed has no value to
        // expect.
        if (c.seed) {
            EXPECT_EQ(randomSeed(), *c.seed);
        }
    }
}

} // namespace
