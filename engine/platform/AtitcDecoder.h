#pragma once
/// ATITC textures in KTX files.

#include "engine/platform/DecodedImage.h"
#include "engine/platform/TextureSupport.h"

#include <cstdint>
#include <sys/types.h>

namespace engine {

/// The three ATITC block layouts.
enum class AtitcFormat { RGB, EXPLICIT_ALPHA, INTERPOLATED_ALPHA };

/// Read a KTX file of ATITC levels: with `support.atitc` the levels are kept
/// compressed (ATC_RGB, ATC_EXPLICIT_ALPHA, ATC_INTERPOLATED_ALPHA), else
/// each is decoded to RGBA8888. A level count of 0 counts as 1. False
/// (logged) for a short header, an unknown internal format, more than 16
/// levels or a level that passes the end of the file.
[[nodiscard]] bool decodeKtx(const unsigned char* bytes, ssize_t length, const TextureSupport& support,
                             DecodedImage& out);

/// Decode one `width` × `height` level of ATITC blocks into RGBA8888 at `rgba`.
void decodeAtitcLevel(const uint8_t* blocks, uint8_t* rgba, int width, int height, AtitcFormat format);

} // namespace engine
