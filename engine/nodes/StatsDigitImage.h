#pragma once
/// The glyph strip of the Director's statistics labels: a PNG that travels
/// inside the program, so the statistics show even when no asset is found.
///
/// The strip holds the characters FIRST_CHARACTER to LAST_CHARACTER, one per
/// CELL_WIDTH × CELL_HEIGHT cell from left to right, light glyphs on a
/// transparent background. It is made at build time (tools/statsdigits), and
/// the data lives as long as the program.
///
/// Usage:
/// \code
/// Image* image = new Image();
/// if (image->initWithImageData(StatsDigitImage::getData(), StatsDigitImage::getLength()))
///     texture->initWithImage(image);
/// image->release();
/// \endcode

#include <cstddef>

namespace engine::StatsDigitImage {

/// Size of one glyph cell in pixels.
constexpr int CELL_WIDTH = 12;
constexpr int CELL_HEIGHT = 32;

/// The characters of the first and the last cell.
constexpr char FIRST_CHARACTER = '.';
constexpr char LAST_CHARACTER = '~';

/// Cells in the strip, and its size in pixels.
constexpr int CELL_COUNT = LAST_CHARACTER - FIRST_CHARACTER + 1;
constexpr int PIXELS_WIDE = CELL_COUNT * CELL_WIDTH;
constexpr int PIXELS_HIGH = CELL_HEIGHT;

/// The PNG file's bytes; never null.
const unsigned char* getData();

/// The number of bytes behind `getData`.
std::size_t getLength();

} // namespace engine::StatsDigitImage
