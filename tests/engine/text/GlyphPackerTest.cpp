/*
 * Checks where GlyphPacker puts cells on square pages, filling rows from left to right and opening
 * a new page when a row no longer fits. The packer remembers its pen and page, so each expected
 * position depends on the cells placed before it, and several loops only bring the pen to a
 * certain row.
 */
#include "engine/text/GlyphPacker.h"

#include <gtest/gtest.h>

using engine::GlyphPacker;
using Result = engine::GlyphPacker::Result;

namespace {

struct Spot {
    Result result;
    int x, y;
};

Spot place(GlyphPacker& packer, int width, int height)
{
    // No cell can start at -1, so a position that was never written is easy to see.
    Spot spot{Result::PLACED, -1, -1};
    spot.result = packer.place(width, height, spot.x, spot.y);
    return spot;
}

TEST(GlyphPackerTest, NeighboursKeepOneEmptyColumn)
{
    GlyphPacker packer(1024, 20);
    const Spot first = place(packer, 10, 12);
    const Spot second = place(packer, 7, 12);
    EXPECT_EQ(first.result, Result::PLACED);
    EXPECT_EQ(first.x, 0);
    // The first cell ends at 10 and one empty column follows.
    EXPECT_EQ(second.x, 11);
    EXPECT_EQ(second.y, 0);
    packer.skip();
    // The second cell left the pen at 11 + 7 + 1 = 19, and skip() moves it on by one column.
    EXPECT_EQ(packer.getPenX(), 20);
}

TEST(GlyphPackerTest, ACellEndingOnTheRightEdgeStaysOnItsRow)
{
    for (int extra : {0, 1}) {
        SCOPED_TRACE(extra);
        GlyphPacker packer(1024, 20);
        place(packer, 99, 10); // pen x 100
        // From x 100 a width of 924 ends exactly on 1024 and stays; 925 moves to the next row, at
        // y 20.
        const Spot spot = place(packer, 924 + extra, 10);
        EXPECT_EQ(spot.result, Result::PLACED);
        EXPECT_EQ(spot.x, extra ? 0 : 100);
        EXPECT_EQ(spot.y, extra ? 20 : 0);
    }
}

TEST(GlyphPackerTest, ARowThatWouldReachTheBottomEdgeOpensTheNextPage)
{
    struct Case {
        int lineHeight;
        int rowsOnTheFirstPage;
    };
    // 992 + 32 and 1008 + 16 reach 1024 exactly: those rows go to the next page.
    for (const Case& c : {Case{32, 31}, Case{16, 63}}) {
        SCOPED_TRACE(c.lineHeight);
        GlyphPacker packer(1024, c.lineHeight);
        // Full-width cells, one a row.
        for (int row = 0; row < c.rowsOnTheFirstPage; ++row) {
            const Spot spot = place(packer, 1024, c.lineHeight);
            ASSERT_EQ(spot.result, Result::PLACED) << "row " << row;
            ASSERT_EQ(spot.y, row * c.lineHeight);
        }
        const Spot next = place(packer, 10, 10);
        EXPECT_EQ(next.result, Result::NEW_PAGE);
        EXPECT_EQ(next.x, 0);
        EXPECT_EQ(next.y, 0);
        EXPECT_EQ(packer.getPage(), 1);
    }
}

TEST(GlyphPackerTest, ARowWithALineOfRoomBelowItStaysOnThePage)
{
    GlyphPacker packer(1024, 20);
    for (int row = 0; row < 50; ++row)
        place(packer, 1024, 20); // the 50th row at y 980
    const Spot spot = place(packer, 1024, 20);
    EXPECT_EQ(spot.result, Result::PLACED) << "1000 + 20 stays short of 1024";
    EXPECT_EQ(spot.y, 1000);
}

TEST(GlyphPackerTest, TallCellsPushTheNextRowDown)
{
    GlyphPacker packer(1024, 50);
    place(packer, 1000, 53); // a glyph of 47 rows plus 6 of padding
    // The pen stands at 1001, so 100 more columns do not fit and the row below starts under the
    // tall cell.
    const Spot below = place(packer, 100, 40);
    EXPECT_EQ(below.y, 53) << "rows never overlap";
    // The second row's cell is only 40 high, but a row takes at least the line height of 50.
    const Spot after = place(packer, 1000, 40);
    EXPECT_EQ(after.y, 53 + 50) << "the row was still at least a line high";
}

TEST(GlyphPackerTest, ACellPastTheBottomOpensTheNextPage)
{
    GlyphPacker packer(1024, 20);
    for (int row = 0; row < 49; ++row)
        place(packer, 1024, 20); // pen y 960
    // The next row starts at 980 and would have room for a line, but 980 + 70 passes 1024.
    const Spot tall = place(packer, 1024, 70);
    EXPECT_EQ(tall.result, Result::NEW_PAGE);
    EXPECT_EQ(tall.y, 0);
}

TEST(GlyphPackerTest, ACellLargerThanAPageIsRefused)
{
    GlyphPacker packer(1024, 20);
    int x = 0, y = 0;
    EXPECT_EQ(packer.place(1025, 10, x, y), Result::TOO_LARGE);
    EXPECT_EQ(packer.place(10, 1025, x, y), Result::TOO_LARGE);
    // A refused cell must leave the pen alone, so a full-page cell still fits on the first page.
    EXPECT_EQ(packer.getPenX(), 0);
    EXPECT_EQ(place(packer, 1024, 1024).result, Result::PLACED);
}

} // namespace
