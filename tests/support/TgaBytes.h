#pragma once
/// The bytes of a small uncompressed TGA image of one colour, for tests that
/// need an image file (any name: the image reader goes by content, and TGA is
/// what it takes when no other format's magic bytes match).
///
/// Usage:
/// \code
/// folder.write("tile.tga", testing_support::tgaBytes(4, 2));
/// folder.write("d7.png", testing_support::tgaBytes(6, 9, {0, 0, 255, 255}));
/// \endcode

#include "support/GLTestContext.h"

#include <string>

namespace testing_support {

/// A 32-bit TGA of `wide` × `high` pixels of `colour` (opaque red by default).
inline std::string tgaBytes(int wide, int high, Rgba colour = {255, 0, 0, 255})
{
    std::string bytes(18, '\0');
    bytes[2] = 2; // true colour
    bytes[12] = static_cast<char>(wide & 0xFF);
    bytes[13] = static_cast<char>(wide >> 8);
    bytes[14] = static_cast<char>(high & 0xFF);
    bytes[15] = static_cast<char>(high >> 8);
    bytes[16] = 32;
    bytes[17] = 0x28; // top-left origin, 8 alpha bits
    const std::string pixel{static_cast<char>(colour.b), static_cast<char>(colour.g), static_cast<char>(colour.r),
                            static_cast<char>(colour.a)};
    for (int i = 0; i < wide * high; ++i)
        bytes += pixel;
    return bytes;
}

} // namespace testing_support
