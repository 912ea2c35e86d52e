#pragma once
/// Pixels grabbed from a window (XGetImage), with look-ups in the game's
/// design space: design point (x, y), origin bottom left, is window pixel
/// (2x, 640 − 2y) in the 1024 × 640 window.
///
/// Usage:
/// \code
/// testing_support::WindowImage shot = window.grab();
/// EXPECT_EQ(shot.atDesign(256, 160), (testing_support::Rgba{255, 255, 255, 255}));
/// EXPECT_LT(shot.differingPixels(before, 8), 100) << shot.writePpm(session.file("shot.ppm"));
/// \endcode

#include "support/Rgba.h"

#include <string>
#include <vector>

namespace testing_support {

/// A window pixel, origin top left.
struct WindowPixel {
    int x = 0;
    int y = 0;
};

class WindowImage {
public:
    /// Window pixels per design point in the game's window.
    static constexpr int DESIGN_SCALE = 2;
    static constexpr int WINDOW_HEIGHT = 640;

    WindowImage() = default;
    /// `pixels` row by row from the top left; alpha is 255 throughout.
    WindowImage(int width, int height, std::vector<Rgba> pixels);

    /// The window pixel of design point (x, y), truncated.
    static WindowPixel toWindow(float x, float y);

    int width() const { return _width; }
    int height() const { return _height; }
    bool isEmpty() const { return _pixels.empty(); }

    /// The pixel at window (x, y); transparent black outside the image.
    Rgba at(int x, int y) const;

    /// The pixel at design point (x, y).
    Rgba atDesign(float x, float y) const;

    /// The mean colour of the design rectangle with its bottom-left corner at
    /// (x, y), rounded; transparent black when it lies outside the image.
    Rgba averageOver(float x, float y, float width, float height) const;

    /// How many pixels differ from `other`'s in some channel by more than
    /// `tolerance`; every pixel when the sizes differ.
    int differingPixels(const WindowImage& other, int tolerance) const;

    /// Write the image as a binary PPM (for a failure message); returns `path`.
    std::string writePpm(const std::string& path) const;

    /// Write the image as a PNG (a picture to show); false when it cannot.
    [[nodiscard]] bool writePng(const std::string& path) const;

private:
    int _width = 0;
    int _height = 0;
    std::vector<Rgba> _pixels;
};

} // namespace testing_support
