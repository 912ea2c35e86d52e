#include "game/screens/StaffGenerator.h"

#include "engine/platform/posix/RandomSource.h"
#include "game/GameRandom.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <set>

namespace {

class StaffGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::platform::setFixedRandomSeed(20240611u);
        initRandom();
    }
    void TearDown() override { engine::platform::setFixedRandomSeed(std::nullopt); }

    static void expectWithinRanges(const Staff& staff)
    {
        EXPECT_GE(staff.type, 1);
        EXPECT_LE(staff.type, 3);
        EXPECT_GE(staff.rank, 1);
        EXPECT_GE(staff.params[Staff::fewerKinds], 0);
        EXPECT_LE(staff.params[Staff::fewerKinds], 1);
        EXPECT_GE(staff.params[Staff::extraMoves], 0);
        EXPECT_LE(staff.params[Staff::extraMoves], 9);
        EXPECT_GE(staff.params[Staff::scoreBonus], 0);
        EXPECT_LE(staff.params[Staff::scoreBonus], 49);
        EXPECT_GE(staff.params[Staff::startingSpecials], 0);
        EXPECT_LE(staff.params[Staff::startingSpecials], 4);
    }
};

TEST_F(StaffGeneratorTest, PowerGrowsWithScoreAndFasterWithStage)
{
    struct Case {
        float score, stage, power;
    } const cases[] = {
        {0, 0, 1},        // the least a clear gives
        {5000, 10, 31},   // (2 + 1) × 10 + 1
        {500, 0, 2},
        {250, 5, 2},      // (1 + 1) × 0.5 + 1
        {1000, 3, 4.2f},  // (0.6 + 1) × 2 + 1
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(StaffGenerator::startingPower(c.score, c.stage), c.power)
            << "score " << c.score << ", stage " << c.stage;
}

TEST_F(StaffGeneratorTest, TheSmallestBudgetGivesOnlyAFewPointsOfScoreBonus)
{
    // P = 1 keeps every share below 0.1: only the score bonus takes one, as
    // trunc(share × 50) ≤ 4, and no share lifts the rank.
    bool someBonus = false;
    for (int draw = 0; draw < 2000; ++draw) {
        const Staff staff = StaffGenerator::generate(0.0f, 0.0f);
        EXPECT_EQ(staff.rank, 1);
        EXPECT_EQ(staff.params[Staff::fewerKinds], 0);
        EXPECT_EQ(staff.params[Staff::extraMoves], 0);
        EXPECT_EQ(staff.params[Staff::startingSpecials], 0);
        EXPECT_LE(staff.params[Staff::scoreBonus], 4);
        someBonus = someBonus || staff.params[Staff::scoreBonus] > 0;
    }
    EXPECT_TRUE(someBonus) << "a share of 0.02 or more with a lucky draw gives the score bonus";
}

TEST_F(StaffGeneratorTest, EveryStaffStaysWithinTheGeneratorsRanges)
{
    struct Case {
        float score, stage;
    } const cases[] = {{0, 0}, {1200, 2}, {5000, 10}, {90000, 29}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "score " << c.score << ", stage " << c.stage);
        std::set<int> types;
        for (int draw = 0; draw < 10000; ++draw) {
            const Staff staff = StaffGenerator::generate(c.score, c.stage);
            expectWithinRanges(staff);
            types.insert(staff.type);
            if (HasFailure())
                return;
        }
        EXPECT_EQ(types, (std::set<int>{1, 2, 3}));
    }
}

TEST_F(StaffGeneratorTest, ALargeBudgetFillsEveryBonusAndRaisesTheRank)
{
    // P = 31: shares near 1 pass the thresholds of all four bonuses.
    std::array<bool, 4> given{};
    long rankSum = 0;
    constexpr int DRAWS = 2000;
    for (int draw = 0; draw < DRAWS; ++draw) {
        const Staff staff = StaffGenerator::generate(5000.0f, 10.0f);
        for (int p = 0; p < 4; ++p)
            given[p] = given[p] || staff.params[p] > 0;
        rankSum += staff.rank;
    }
    for (int p = 0; p < 4; ++p)
        EXPECT_TRUE(given[p]) << "MAGIC_PARAM" << p + 1;
    EXPECT_GT(rankSum, 10L * DRAWS) << "each bonus taken adds its share × 10 to the rank";
}

TEST_F(StaffGeneratorTest, ExtraMovesAreTheShareTimesTenCutDown)
{
    // Every share a bonus takes leaves that bonus above 0, so a staff whose
    // only bonus is the extra moves had one taken share R: the moves are
    // trunc(R × 10), and the rank went from 1 to trunc(1 + R × 10).
    // Budgets below 10 keep R below P ÷ 10, so the moves stay below P.
    struct Case {
        float score;
        std::set<int> moves;
    } const cases[] = {
        {1000, {1, 2}},       // P = 3: R < 0.3
        {2000, {1, 2, 3, 4}}, // P = 5: R < 0.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "score " << c.score);
        std::set<int> moves;
        for (int draw = 0; draw < 5000; ++draw) {
            const Staff staff = StaffGenerator::generate(c.score, 0.0f);
            const int extraMoves = staff.params[Staff::extraMoves];
            if (extraMoves == 0 || staff.params[Staff::fewerKinds] > 0 || staff.params[Staff::scoreBonus] > 0
                || staff.params[Staff::startingSpecials] > 0)
                continue;
            EXPECT_EQ(extraMoves, staff.rank - 1) << "rank " << staff.rank;
            moves.insert(extraMoves);
        }
        EXPECT_EQ(moves, c.moves);
    }
}

TEST_F(StaffGeneratorTest, TheSameSeedMakesTheSameStaff)
{
    const Staff first = StaffGenerator::generate(3000.0f, 7.0f);
    initRandom();
    const Staff again = StaffGenerator::generate(3000.0f, 7.0f);
    EXPECT_EQ(first.type, again.type);
    EXPECT_EQ(first.rank, again.rank);
    EXPECT_EQ(first.params, again.params);
}

TEST_F(StaffGeneratorTest, ScoresNoGameCanMakeStillEndWithAStaff)
{
    // A budget that a pass can no longer lower in single precision, an
    // infinite and a NaN score: the generator must stop and stay in range.
    const float scores[] = {1e30f, std::numeric_limits<float>::infinity(), std::nanf("")};
    for (float score : scores) {
        SCOPED_TRACE(testing::Message() << "score " << score);
        expectWithinRanges(StaffGenerator::generate(score, 5.0f));
    }
}

} // namespace
