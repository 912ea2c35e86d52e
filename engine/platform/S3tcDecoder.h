#pragma once
/// S3TC (DXT1, DXT3, DXT5) textures in DDS files, and the block pieces that
/// the ATITC reader shares with them.

#include "engine/platform/BlockCompression.h"
#include "engine/platform/DecodedImage.h"
#include "engine/platform/TextureSupport.h"

#include <cstdint>
#include <sys/types.h>

namespace engine {

/// The three S3TC block layouts.
enum class S3tcFormat { DXT1, DXT3, DXT5 };

/// Read a DDS file: with `support.s3tc` its payload is kept compressed
/// (S3TC_DXT1/3/5) with one mipmap entry per level; without, every level is
/// decoded to RGBA8888. A mipmap count of 0 counts as 1. False (logged) for
/// a short header, an unknown four-character code, more than 16 levels or a
/// level that passes the end of the file.
[[nodiscard]] bool decodeDds(const unsigned char* bytes, ssize_t length, const TextureSupport& support,
                             DecodedImage& out);

/// Decode one `width` × `height` level of S3TC blocks into RGBA8888 at `rgba`.
void decodeS3tcLevel(const uint8_t* blocks, uint8_t* rgba, int width, int height, S3tcFormat format);

/// A 5:6:5 colour as 8-bit R, G, B, each channel widened by repeating its top bits.
void expand565(uint32_t color, uint8_t rgb[3]);

/// The colour two thirds of the way from `b` to `a`: (2a + b) × 21 / 64.
/// NOTE: 21/64 slightly undershoots 1/3 (255 blends to 251); kept so that
/// decoded textures match the ones this engine has always produced.
inline uint8_t blendThirds(int a, int b)
{
    return static_cast<uint8_t>((2 * a + b) * 21 / 64);
}

/// The 16 alphas of an explicit 4-bit alpha block (8 bytes), each × 17.
void decodeExplicitAlpha(const uint8_t* block, uint8_t alpha[16]);

/// The 16 alphas of an interpolated alpha block (8 bytes): two endpoints and
/// 3-bit indices into their 8-entry palette.
void decodeInterpolatedAlpha(const uint8_t* block, uint8_t alpha[16]);

/// Set texel `i`'s colour to `palette[index i]` for the 2-bit indices of a
/// colour block (32 bits, row by row from the least significant bits).
void applyColorIndices(uint32_t indices, const uint8_t palette[4][4], BlockTexels texels);

} // namespace engine
