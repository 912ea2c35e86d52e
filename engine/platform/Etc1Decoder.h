#pragma once
/// ETC1 textures in PKM files, always decoded in software here.

#include "engine/platform/DecodedImage.h"
#include "engine/platform/TextureSupport.h"

#include <cstdint>
#include <sys/types.h>

namespace engine {

/// Bytes of a PKM header.
constexpr ssize_t PKM_HEADER_LENGTH = 16;

/// Whether the bytes begin with a valid PKM header: "PKM 10", format 0, and
/// padded sides at most 3 pixels larger than the picture.
bool isPkmHeader(const unsigned char* bytes, ssize_t length);

/// Read a PKM file and decode its ETC1 blocks into RGB888. Fails (logged)
/// when the driver claims ETC1 support (the compressed path is not taken on
/// this platform), for a zero side, or when the blocks pass the end of the file.
[[nodiscard]] bool decodePkm(const unsigned char* bytes, ssize_t length, const TextureSupport& support,
                             DecodedImage& out);

/// Decode the ETC1 blocks of a `width` × `height` picture (rounded up to whole
/// 4 × 4 blocks, partial blocks clipped) into `out` with `pixelSize` bytes a
/// pixel (3: RGB888, 2: RGB565 little-endian) and `stride` bytes a row. False
/// for any other pixel size.
[[nodiscard]] bool decodeEtc1Blocks(const uint8_t* blocks, uint8_t* out, int width, int height, int pixelSize,
                                    int stride);

} // namespace engine
