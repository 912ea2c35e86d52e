/*
 * Tests a bitmap that device text is drawn into: which sizes can be created, and how coverage
 * values are clipped and merged into its four-byte pixels.
 */
#include "engine/platform/DeviceBitmap.h"

#include <gtest/gtest.h>

namespace {

using engine::DeviceBitmap;

TEST(DeviceBitmap, AcceptsOnlySidesFromOneToTheCap)
{
    // Each limit is tested for both sides, with the cap itself accepted and one more refused.
    const struct {
        int width;
        int height;
        bool made;
    } cases[] = {
        {1, 1, true},   {3, 2, true},  {DeviceBitmap::MAX_SIDE, 1, true},
        {0, 5, false},  {5, 0, false}, {-1, 5, false},
        {DeviceBitmap::MAX_SIDE + 1, 1, false}, {1, DeviceBitmap::MAX_SIDE + 1, false},
    };
    for (const auto& c : cases) {
        auto bitmap = DeviceBitmap::create(c.width, c.height);
        EXPECT_EQ(bitmap != nullptr, c.made) << c.width << " x " << c.height;
    }
}

TEST(DeviceBitmap, CoverageIsClippedAndTheStrongerValueWins)
{
    auto bitmap = DeviceBitmap::create(4, 3);
    ASSERT_NE(bitmap, nullptr);
    const unsigned char glyph[] = {10, 20, 30, 0, // pitch 4, width 3
                                   40, 50, 60, 0};
    // Placed at (-1, 1): its first column and everything below row 2 fall outside.
    bitmap->drawCoverage(glyph, 4, 3, 2, -1, 1, engine::PixelRect{0, 0, 4, 2});
    // The first glyph's left column falls outside, so its 20 and 30 land at x 0 and 1 of row 1.
    // Drawing 5 and 255 over them leaves 20 and 255, the larger of each pair.
    const unsigned char weaker[] = {5, 255};
    bitmap->drawCoverage(weaker, 2, 2, 1, 0, 1, engine::PixelRect{0, 0, 4, 3});

    const unsigned char* pixels = bitmap->getPixels();
    // Rows are 4 pixels wide with 4 bytes each, so pixel (1, 1) starts at byte 20.
    auto blue = [&](int x, int y) { return pixels[(y * 4 + x) * 4]; };
    EXPECT_EQ(blue(0, 0), 0);
    EXPECT_EQ(blue(0, 1), 20) << "kept over the weaker 5";
    EXPECT_EQ(blue(1, 1), 255);
    EXPECT_EQ(blue(2, 1), 0);
    EXPECT_EQ(blue(0, 2), 0) << "row 2 lies outside the clip";
    const unsigned char* pixel = pixels + (1 * 4 + 0) * 4;
    EXPECT_EQ(pixel[1], 20);
    EXPECT_EQ(pixel[2], 20);
    EXPECT_EQ(pixel[3], 0) << "the fourth byte is not used";
}

} // namespace
