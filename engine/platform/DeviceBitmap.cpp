/*
 * Makes a zeroed pixel buffer and merges glyph coverage into it, clipping each glyph before any
 * pixel is touched.
 */
#include "engine/platform/DeviceBitmap.h"

#include "engine/base/Fail.h"

#include <algorithm>

namespace engine {

std::unique_ptr<DeviceBitmap> DeviceBitmap::create(int width, int height)
{
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<DeviceBitmap> bitmap(new DeviceBitmap());
    if (!bitmap->init(width, height))
        ENGINE_FAIL(nullptr, "can't make a bitmap of %d x %d", width, height);
    return bitmap;
}

bool DeviceBitmap::init(int width, int height)
{
    if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE)
        return false;
    _pixels.reset(static_cast<unsigned char*>(
        std::calloc(static_cast<size_t>(width) * static_cast<size_t>(height), 4)));
    if (!_pixels)
        return false;
    _width = width;
    _height = height;
    return true;
}

void DeviceBitmap::drawCoverage(const unsigned char* coverage, int pitch, int width, int rows, int x,
                                int y, const PixelRect& clip)
{
    // Intersects glyph, clip and bitmap; without overlap, left reaches right or top reaches bottom
    // and nothing is drawn.
    const int left = std::max({x, clip.left, 0});
    const int right = std::min({x + width, clip.right, _width});
    const int top = std::max({y, clip.top, 0});
    const int bottom = std::min({y + rows, clip.bottom, _height});
    for (int row = top; row < bottom; ++row) {
        // Skips glyph rows cut off above: with y = -3, bitmap row 0 reads glyph row 3.
        const unsigned char* source = coverage + static_cast<ptrdiff_t>(row - y) * pitch;
        unsigned char* target = _pixels.get() + (static_cast<size_t>(row) * _width) * 4;
        for (int column = left; column < right; ++column) {
            const unsigned char value = source[column - x];
            unsigned char* pixel = target + static_cast<size_t>(column) * 4;
            // The three colour bytes are always written together, so comparing the first is
            // enough. The fourth stays zero.
            if (value > pixel[0])
                pixel[0] = pixel[1] = pixel[2] = value;
        }
    }
}

} // namespace engine
