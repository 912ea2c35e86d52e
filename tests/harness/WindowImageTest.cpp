/*
 * Checks WindowImage on pictures built in memory, with no window needed: the mapping from design
 * points to pixels, lookups, averages and the count of differing pixels.
 */
#include "support/WindowImage.h"

#include <gtest/gtest.h>

namespace {

using testing_support::Rgba;
using testing_support::WindowImage;

/// A 1024 × 640 window image: black, with the top-left design quarter red.
WindowImage quarterRed()
{
    std::vector<Rgba> pixels(1024 * 640, Rgba{0, 0, 0, 255});
    // Rows are stored from the top, so y below 320 is the upper half, which design coordinates
    // call 160 to 320.
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 512; ++x)
            pixels[y * 1024 + x] = Rgba{255, 0, 0, 255};
    return WindowImage(1024, 640, pixels);
}

TEST(WindowImageTest, DesignPointsMapToDoubledPixelsFromTheBottom)
{
    struct Case {
        float x, y;
        int px, py;
    };
    // The corners map to the image's edges, not to its last pixels: (512, 320) gives x = 1024, one
    // past the last column. Half points count too, as 255.5 gives 511.
    const Case cases[] = {{0, 0, 0, 640}, {512, 320, 1024, 0}, {10, 20, 20, 600}, {255.5f, 160, 511, 320}};
    for (const Case& c : cases) {
        const testing_support::WindowPixel pixel = WindowImage::toWindow(c.x, c.y);
        EXPECT_EQ(pixel.x, c.px) << c.x;
        EXPECT_EQ(pixel.y, c.py) << c.y;
    }
}

TEST(WindowImageTest, LooksUpSamplesAndComparesRegions)
{
    const WindowImage image = quarterRed();
    EXPECT_EQ(image.atDesign(10, 300), (Rgba{255, 0, 0, 255})) << "top left";
    EXPECT_EQ(image.atDesign(10, 10), (Rgba{0, 0, 0, 255})) << "bottom left";
    EXPECT_EQ(image.at(-1, 0), Rgba{}) << "outside";
    EXPECT_EQ(image.at(0, 640), Rgba{});

    EXPECT_EQ(image.averageOver(0, 160, 256, 160), (Rgba{255, 0, 0, 255}));
    // Half of the region is red: 255 / 2 = 127.5, which rounds up to 128.
    EXPECT_EQ(image.averageOver(0, 0, 256, 320), (Rgba{128, 0, 0, 255})) << "half red, rounded";
    EXPECT_EQ(image.averageOver(600, 0, 10, 10), Rgba{}) << "outside the image";

    EXPECT_EQ(image.differingPixels(quarterRed(), 0), 0);
    // Black differs from the other image by 10, which the tolerance still allows; red differs by
    // 245, so only the red quarter counts.
    EXPECT_EQ(image.differingPixels(WindowImage(1024, 640, std::vector<Rgba>(1024 * 640, Rgba{10, 0, 0, 255})), 10),
              512 * 320) << "within the tolerance of black, beyond it of red";
    EXPECT_EQ(image.differingPixels(WindowImage(), 0), 1024 * 640) << "sizes differ";
}

} // namespace
