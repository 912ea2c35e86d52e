#pragma once
/// TGA files: uncompressed true-colour and grey, and run-length true-colour.

#include "engine/platform/DecodedImage.h"

#include <sys/types.h>

namespace engine {

/// Bytes of a TGA header.
constexpr ssize_t TGA_HEADER_LENGTH = 18;

/// Read a TGA file of image type 2 (true colour: 16 bits as RGB5A1, 24 as
/// RGB888, 32 as RGBA8888), 3 (8-bit grey as I8) or 10 (run-length true
/// colour). The ID field and any colour map are skipped. False (logged) for
/// other types and depths, or when the pixels end before the picture does.
[[nodiscard]] bool decodeTga(const unsigned char* bytes, ssize_t length, DecodedImage& out);

} // namespace engine
