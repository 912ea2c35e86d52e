#pragma once
/// JPEG files through libjpeg.

#include "engine/platform/DecodedImage.h"

#include <sys/types.h>

namespace engine {

/// Decode a JPEG file held in memory: a greyscale source as I8, any other as
/// RGB888; nothing premultiplied. False (logged) when libjpeg reports an
/// error or a warning (a truncated or damaged stream), so partial pictures
/// are never passed off as whole ones.
[[nodiscard]] bool decodeJpeg(const unsigned char* bytes, ssize_t length, DecodedImage& out);

} // namespace engine
