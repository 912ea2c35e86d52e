#pragma once
/// PowerVR texture files, versions 2 and 3.

#include "engine/platform/DecodedImage.h"
#include "engine/platform/TextureSupport.h"

#include <cstdint>
#include <sys/types.h>

namespace engine {

/// Bytes of the header of either version.
constexpr ssize_t PVR_HEADER_LENGTH = 52;

/// The first word of a version 3 file, read big-endian ("PVR", 3).
constexpr uint32_t PVR_V3_VERSION = 0x50565203;

/// Read a PVR file: as version 2 first, and as version 3 when that fails.
/// The payload is kept as stored, with one mipmap entry per level. False
/// (logged) for a format outside the format maps, PVRTC without driver
/// support, BGRA8888 levels without support, more than 16 levels, or sizes
/// that pass the end of the file.
[[nodiscard]] bool decodePvr(const unsigned char* bytes, ssize_t length, const TextureSupport& support,
                             DecodedImage& out);

/// The version 2 reader alone. Leaves `hasPremultiplyInfo` false: version 2
/// files do not say whether their alpha is premultiplied.
[[nodiscard]] bool decodePvrV2(const unsigned char* bytes, ssize_t length, const TextureSupport& support,
                               DecodedImage& out);

/// The version 3 reader alone; header flag 0x02 marks premultiplied alpha.
[[nodiscard]] bool decodePvrV3(const unsigned char* bytes, ssize_t length, const TextureSupport& support,
                               DecodedImage& out);

} // namespace engine
