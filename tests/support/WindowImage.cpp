/*
 * Answers colour queries on one row-major RGBA buffer, for single pixels, averages and
 * differences. Design look-ups first pass through toWindow, which doubles the coordinates and
 * turns the upward y axis into downward rows; points outside the image then give transparent
 * black, while rectangles are clipped to it. The two writers export the same buffer, PPM without
 * alpha and PNG with it.
 */
#include "support/WindowImage.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <png.h>
#include <utility>

namespace testing_support {

WindowImage::WindowImage(int width, int height, std::vector<Rgba> pixels)
    : _width(width), _height(height), _pixels(std::move(pixels))
{
}

WindowPixel WindowImage::toWindow(float x, float y)
{
    // Design (256, 160) gives pixel (512, 320). Design y = 0 gives row 640, one past the last row
    // of a 640-high image, so atDesign finds nothing there.
    return WindowPixel{static_cast<int>(x * DESIGN_SCALE), static_cast<int>(WINDOW_HEIGHT - y * DESIGN_SCALE)};
}

Rgba WindowImage::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= _width || y >= _height)
        return Rgba{};
    return _pixels[static_cast<size_t>(y) * _width + x];
}

Rgba WindowImage::atDesign(float x, float y) const
{
    const WindowPixel pixel = toWindow(x, y);
    return at(pixel.x, pixel.y);
}

Rgba WindowImage::averageOver(float x, float y, float width, float height) const
{
    const WindowPixel bottomLeft = toWindow(x, y);
    const WindowPixel topRight = toWindow(x + width, y + height);
    const int left = std::max(bottomLeft.x, 0), right = std::min(topRight.x, _width);
    // The flipped axis makes the design rectangle's top edge the smaller row. Right and bottom are
    // exclusive: in a 1024 × 640 image, a 10 × 5 rectangle at (0, 0) covers columns 0 to 19 and
    // rows 630 to 639.
    const int top = std::max(topRight.y, 0), bottom = std::min(bottomLeft.y, _height);
    if (left >= right || top >= bottom)
        return Rgba{};
    long sums[3] = {0, 0, 0};
    for (int row = top; row < bottom; ++row) {
        for (int column = left; column < right; ++column) {
            const Rgba pixel = at(column, row);
            sums[0] += pixel.r;
            sums[1] += pixel.g;
            sums[2] += pixel.b;
        }
    }
    const long count = static_cast<long>(right - left) * (bottom - top);
    // Adding half the count before dividing rounds to the nearest value: a sum of 7 over 4 pixels
    // gives 2, not 1.
    auto mean = [count](long sum) { return static_cast<std::uint8_t>((sum + count / 2) / count); };
    return Rgba{mean(sums[0]), mean(sums[1]), mean(sums[2]), 255};
}

int WindowImage::differingPixels(const WindowImage& other, int tolerance) const
{
    if (_width != other._width || _height != other._height)
        return std::max(static_cast<int>(_pixels.size()), static_cast<int>(other._pixels.size()));
    int count = 0;
    for (size_t i = 0; i < _pixels.size(); ++i) {
        const Rgba& a = _pixels[i];
        const Rgba& b = other._pixels[i];
        // Alpha is not compared, and a difference equal to the tolerance still counts as a match.
        if (std::abs(a.r - b.r) > tolerance || std::abs(a.g - b.g) > tolerance || std::abs(a.b - b.b) > tolerance)
            ++count;
    }
    return count;
}

std::string WindowImage::writePpm(const std::string& path) const
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "P6\n" << _width << ' ' << _height << "\n255\n";
    for (const Rgba& pixel : _pixels)
        out.put(static_cast<char>(pixel.r)).put(static_cast<char>(pixel.g)).put(static_cast<char>(pixel.b));
    return path;
}

bool WindowImage::writePng(const std::string& path) const
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(_width);
    image.height = static_cast<png_uint_32>(_height);
    image.format = PNG_FORMAT_RGBA;
    static_assert(sizeof(Rgba) == 4, "the pixels are packed RGBA");
    // The row stride of 0 tells libpng that rows are packed without gaps, as they are in the
    // vector.
    return !_pixels.empty() && png_image_write_to_file(&image, path.c_str(), 0, _pixels.data(), 0, nullptr) != 0;
}

} // namespace testing_support
