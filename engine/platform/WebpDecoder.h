#pragma once
/// WebP files through libwebp.

#include "engine/platform/DecodedImage.h"

#include <sys/types.h>

namespace engine {

/// Decode a WebP file held in memory into RGBA8888 (not premultiplied).
/// False (logged) when its features cannot be read, a side is 0 or the
/// decode fails.
[[nodiscard]] bool decodeWebp(const unsigned char* bytes, ssize_t length, DecodedImage& out);

} // namespace engine
