// The dark edge the font tool bakes around each letter, on made-up glyphs.
#include "GlyphOutline.h"

#include <gtest/gtest.h>

namespace {

// The smallest letter there is: with a single covered pixel, each edge value depends only on the
// distance to it and on its coverage.
Glyph dot(int xOffset, int yOffset, unsigned char coverage = 255)
{
    Glyph glyph;
    glyph.code = U'.';
    glyph.width = glyph.height = 1;
    glyph.xOffset = xOffset;
    glyph.yOffset = yOffset;
    glyph.xAdvance = 10;
    glyph.coverage = {coverage};
    return glyph;
}

// Rows follow one another from the top, each as wide as the glyph is now. After a radius of 2 the
// width is 5, so (2, 2) is index 12.
unsigned char at(const std::vector<unsigned char>& pixels, const Glyph& glyph, int x, int y)
{
    return pixels[static_cast<size_t>(y) * glyph.width + x];
}

// Radius 2 adds two pixels on each side: 1 + 2 + 2 = 5. The corner moves back by the same two,
// from (3, 4) to (1, 2), which puts the covered pixel at (2, 2) of the new bitmap and leaves it
// where it was on the line.
TEST(GlyphOutlineTest, GrowsTheBitmapByTheEdgeAndMovesItsCornerSoTheLetterStaysInPlace)
{
    Glyph glyph = dot(3, 4);
    GlyphOutline(2.0).addTo(glyph);
    EXPECT_EQ(glyph.width, 5);
    EXPECT_EQ(glyph.height, 5);
    EXPECT_EQ(glyph.xOffset, 1);
    EXPECT_EQ(glyph.yOffset, 2);
    EXPECT_EQ(glyph.xAdvance, 10) << "the letters keep their spacing";
    // The sizes are asserted before at() indexes the two bitmaps.
    ASSERT_EQ(glyph.coverage.size(), 25u);
    ASSERT_EQ(glyph.edge.size(), 25u);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(at(glyph.coverage, glyph, x, y), x == 2 && y == 2 ? 255 : 0) << x << ", " << y;
}

// Distances run from the letter's pixel at (2, 2): (4, 3) is two across and one down, the root of
// 5.
TEST(GlyphOutlineTest, TheEdgeIsSolidUpToItsRadiusAndFadesBeyond)
{
    Glyph glyph = dot(0, 0);
    GlyphOutline(2.0).addTo(glyph);
    const struct {
        int x, y;
        int lowest, highest;
    } cases[] = {
        {2, 2, 255, 255}, // under the letter
        {3, 2, 255, 255}, // one pixel away
        {3, 3, 255, 255}, // diagonal
        {2, 0, 255, 255}, // two pixels away, on the radius
        {0, 2, 255, 255},
        {4, 3, 1, 254},   // 2.24 pixels away: the rim
        {0, 0, 1, 254},   // the corner, 2.83 pixels away
    };
    for (const auto& c : cases)
        EXPECT_GE(at(glyph.edge, glyph, c.x, c.y), c.lowest) << c.x << ", " << c.y;
    for (const auto& c : cases)
        EXPECT_LE(at(glyph.edge, glyph, c.x, c.y), c.highest) << c.x << ", " << c.y;
    // Both rim pixels pass the range 1 to 254, so their order needs a check of its own.
    EXPECT_LT(at(glyph.edge, glyph, 0, 0), at(glyph.edge, glyph, 4, 3)) << "weaker the farther out";
}

// Coverage 128 already gives the full 255 one pixel away. At 64, half of that, the edge comes out
// near half strength, hence the range between 100 and 160.
TEST(GlyphOutlineTest, AHalfCoveredPixelCastsTheWholeEdgeAndAFainterOneLess)
{
    Glyph half = dot(0, 0, 128);
    GlyphOutline(2.0).addTo(half);
    EXPECT_EQ(at(half.edge, half, 3, 2), 255) << "the rim of a stroke is ringed as darkly as its middle";
    Glyph faint = dot(0, 0, 64);
    GlyphOutline(2.0).addTo(faint);
    EXPECT_GT(at(faint.edge, faint, 3, 2), 100);
    EXPECT_LT(at(faint.edge, faint, 3, 2), 160);
}

// With no pixels there is nothing to ring: the size stays 0 and the offset is not moved by the
// radius.
TEST(GlyphOutlineTest, ABlankGlyphStaysBlank)
{
    Glyph space;
    space.code = U' ';
    space.xAdvance = 5;
    GlyphOutline(2.0).addTo(space);
    EXPECT_EQ(space.width, 0);
    EXPECT_EQ(space.height, 0);
    EXPECT_EQ(space.xOffset, 0);
    EXPECT_TRUE(space.edge.empty());
}

} // namespace
