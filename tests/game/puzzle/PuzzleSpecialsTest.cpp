/*
 * Checks which cells a special kind covers from a given place, and which kind, sound and voice go
 * with a staff type. Expected areas are written as (i, j) pairs and turned into indexes by
 * cellsOf, then compared with areaOf as whole lists, so the order of the cells counts as well as
 * the set.
 */
#include "game/puzzle/PuzzleSpecials.h"

#include "game/puzzle/StageRules.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

std::vector<int> cellsOf(const std::vector<std::pair<int, int>>& cells)
{
    std::vector<int> indexes;
    for (const auto& [i, j] : cells)
        indexes.push_back(StageRules::indexOf(i, j));
    return indexes;
}

std::vector<std::pair<int, int>> column(int i)
{
    std::vector<std::pair<int, int>> cells;
    for (int j = 0; j < 9; ++j)
        cells.emplace_back(i, j);
    return cells;
}

std::vector<std::pair<int, int>> row(int j)
{
    std::vector<std::pair<int, int>> cells;
    for (int i = 0; i < 9; ++i)
        cells.emplace_back(i, j);
    return cells;
}

TEST(PuzzleSpecials, EachKindCoversItsAreaInOrder)
{
    std::vector<std::pair<int, int>> twoColumns, threeRows;
    // The pairs alternate between the columns, (0, 0), (1, 0), (0, 1), (1, 1), because the
    // expected order goes up both columns together rather than one after the other.
    for (int j = 0; j < 9; ++j) {
        twoColumns.emplace_back(0, j);
        twoColumns.emplace_back(1, j);
    }
    for (int i = 0; i < 9; ++i)
        for (int j = 3; j <= 5; ++j)
            threeRows.emplace_back(i, j);
    // Areas are cut off at the border: kind 15 covers the 13 cells at most two steps away from (4,
    // 4), but only 6 from the corner (8, 0). Kind 4 is a plain one and covers nothing.
    const struct {
        int kind;
        int i;
        int j;
        std::vector<std::pair<int, int>> cells;
    } cases[] = {
        {10, 4, 4, column(4)},
        {11, 0, 6, twoColumns},
        {12, 2, 7, row(7)},
        {13, 6, 4, threeRows},
        {14, 4, 4, {{3, 3}, {3, 4}, {3, 5}, {4, 3}, {4, 4}, {4, 5}, {5, 3}, {5, 4}, {5, 5}}},
        {14, 0, 8, {{0, 7}, {0, 8}, {1, 7}, {1, 8}}},
        {15, 4, 4, {{2, 4}, {3, 3}, {3, 4}, {3, 5}, {4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6},
                    {5, 3}, {5, 4}, {5, 5}, {6, 4}}},
        {15, 8, 0, {{6, 0}, {7, 0}, {7, 1}, {8, 0}, {8, 1}, {8, 2}}},
        {4, 4, 4, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PuzzleSpecials::areaOf(c.kind, c.i, c.j), cellsOf(c.cells))
            << "kind " << c.kind << " at (" << c.i << ", " << c.j << ")";
}

TEST(PuzzleSpecials, KindsSoundsAndVoicesFollowTheElement)
{
    const struct {
        int staffType;
        int small;
        const char* sound;
        const char* voice;
    } cases[] = {
        {0, 10, "se_magic1.dat", "vo_magic1.dat"},
        {1, 10, "se_magic1.dat", "vo_magic1.dat"},
        {2, 12, "se_magic3.dat", "vo_magic2.dat"},
        {3, 14, "se_magic2.dat", "vo_magic0.dat"},
        {7, 10, "se_magic1.dat", "vo_magic1.dat"},
    };
    // A first argument of 4 gives the type's smaller kind, while 5 and 9 both give the one after
    // it. Type 2 thus yields 12, 13 and 13.
    for (const auto& c : cases) {
        EXPECT_EQ(PuzzleSpecials::kindFor(4, c.staffType), c.small) << "type " << c.staffType;
        EXPECT_EQ(PuzzleSpecials::kindFor(5, c.staffType), c.small + 1) << "type " << c.staffType;
        EXPECT_EQ(PuzzleSpecials::kindFor(9, c.staffType), c.small + 1) << "type " << c.staffType;
        for (int kind : {c.small, c.small + 1}) {
            EXPECT_EQ(PuzzleSpecials::soundOf(kind), c.sound) << "kind " << kind;
            EXPECT_EQ(PuzzleSpecials::voiceOf(kind), c.voice) << "kind " << kind;
        }
    }
    EXPECT_EQ(PuzzleSpecials::soundOf(3), "");
}

} // namespace
