#pragma once
/// TIFF files through libtiff, read from memory.

#include "engine/platform/DecodedImage.h"

#include <cstdint>
#include <sys/types.h>

namespace engine {

/// Decode a TIFF file held in memory into RGBA8888, top row first. libtiff's
/// RGBA output is premultiplied, so `premultiplied` is set. False (logged)
/// when the file cannot be opened or its pixels cannot be read.
[[nodiscard]] bool decodeTiff(const unsigned char* bytes, ssize_t length, DecodedImage& out);

/// The bytes libtiff reads, and where it is in them.
struct TiffMemorySource {
    const unsigned char* bytes;
    int64_t length;
    int64_t position;
};

/// libtiff's read procedure over a TiffMemorySource: copies `size` bytes and
/// advances, or copies nothing and answers 0 when they pass the end.
int64_t readTiffMemory(TiffMemorySource& source, void* buffer, int64_t size);

/// libtiff's seek procedure: `whence` SEEK_SET, SEEK_CUR or SEEK_END (from the
/// length); answers the new position, or -1 (position unchanged) when the
/// target is negative or not below the length.
int64_t seekTiffMemory(TiffMemorySource& source, int64_t offset, int whence);

} // namespace engine
