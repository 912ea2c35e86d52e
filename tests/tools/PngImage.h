// A generated PNG asset decoded to straight RGBA, for the tests that look at
// the pixels the tools drew.
#pragma once

#include <cstddef>
#include <png.h>
#include <string>
#include <vector>

namespace testing_support {

struct PngImage {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba; ///< row by row from the top

    const unsigned char* pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    unsigned char alpha(int x, int y) const { return pixel(x, y)[3]; }
    /// Rec. 709 luma of the pixel's colour, 0..255.
    double luma(int x, int y) const
    {
        const unsigned char* p = pixel(x, y);
        return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
    }
};

/// False when `bytes` is no PNG libpng can read.
inline bool decodePng(const std::string& bytes, PngImage& image)
{
    png_image header{};
    header.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&header, bytes.data(), bytes.size()))
        return false;
    header.format = PNG_FORMAT_RGBA;
    image.width = static_cast<int>(header.width);
    image.height = static_cast<int>(header.height);
    image.rgba.resize(PNG_IMAGE_SIZE(header));
    return png_image_finish_read(&header, nullptr, image.rgba.data(), 0, nullptr) != 0;
}

} // namespace testing_support
