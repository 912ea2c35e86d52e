#pragma once
/// The 32-bit bitmap that device text is drawn into.
///
/// Rows run top-down, four bytes a pixel in the order blue, green, red and an
/// unused byte, all zero when made. Text is drawn in white, so each of the
/// three colour bytes of a pixel holds the coverage of the glyphs over it.
///
/// Usage:
/// \code
/// auto bitmap = engine::DeviceBitmap::create(64, 16);
/// if (bitmap)
///     bitmap->drawCoverage(glyphRows, pitch, width, rows, x, y, clip);
/// \endcode

#include <cstdlib>
#include <memory>

namespace engine {

/// A rectangle of pixels: columns [left, right), rows [top, bottom).
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class DeviceBitmap {
public:
    /// Longest side accepted, so that the byte count always fits an int.
    static constexpr int MAX_SIDE = 16384;

    /// A zeroed bitmap of `width` × `height`; null (logged) when a side is not
    /// in 1 .. MAX_SIDE or the memory cannot be had.
    static std::unique_ptr<DeviceBitmap> create(int width, int height);

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }

    /// The pixels, `getWidth() * 4` bytes a row; owned by the bitmap.
    const unsigned char* getPixels() const { return _pixels.get(); }

    /// Draw white over the pixels with the coverage bytes `coverage` (`rows`
    /// rows of `width` bytes, `pitch` bytes apart) placed with their top-left
    /// corner at (`x`, `y`). Only the part inside both `clip` and the bitmap
    /// is touched; where glyphs overlap the stronger coverage wins.
    void drawCoverage(const unsigned char* coverage, int pitch, int width, int rows, int x, int y,
                      const PixelRect& clip);

private:
    DeviceBitmap() = default;
    [[nodiscard]] bool init(int width, int height);

    struct FreeBytes {
        void operator()(unsigned char* bytes) const { std::free(bytes); }
    };

    int _width = 0;
    int _height = 0;
    std::unique_ptr<unsigned char[], FreeBytes> _pixels;
};

} // namespace engine
