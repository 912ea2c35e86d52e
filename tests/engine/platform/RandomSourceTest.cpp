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

TEST_F(RandomSourceTest, EnvironmentFixesOnlyAPlainDecimalSeed)
{
    struct Case {
        std::optional<std::string> value;
        std::optional<std::uint32_t> seed;
    };
    const Case cases[] = {
        {"42", 42u},
        {"0", 0u},
        {"4294967295", 4294967295u},
        {"4294967296", std::nullopt},
        {"-1", std::nullopt},
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"12x", std::nullopt},
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.value_or("(unset)"));
        setFixedRandomSeed(std::nullopt);
        testing_support::ScopedEnvironment environment(engine::platform::FIXED_SEED_VARIABLE, c.value);
        EXPECT_EQ(useFixedRandomSeedFromEnvironment(), c.seed.has_value());
        if (c.seed) {
            EXPECT_EQ(randomSeed(), *c.seed);
        }
    }
}

} // namespace
