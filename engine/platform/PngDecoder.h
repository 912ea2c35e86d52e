#pragma once
/// PNG files through libpng.

#include "engine/platform/DecodedImage.h"

#include <sys/types.h>

namespace engine {

/// Decode a PNG file held in memory into 8-bit pixels: grey (I8), grey and
/// alpha (AI88), RGB (RGB888) or RGBA (RGBA8888). Palettes become RGB, a
/// transparency chunk becomes an alpha channel, 16-bit samples are cut to 8.
/// Nothing is premultiplied. False (logged) for anything libpng rejects,
/// including a read past the end of `bytes`.
[[nodiscard]] bool decodePng(const unsigned char* bytes, ssize_t length, DecodedImage& out);

} // namespace engine
