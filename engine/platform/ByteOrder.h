#pragma once
/// Reading fixed-size integers out of file bytes. The caller has checked that
/// the bytes are there.

#include <cstdint>

namespace engine {

/// The 16-bit little-endian value at `bytes`.
inline uint32_t readLittleEndian16(const unsigned char* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8;
}

/// The 32-bit little-endian value at `bytes`.
inline uint32_t readLittleEndian32(const unsigned char* bytes)
{
    return readLittleEndian16(bytes) | readLittleEndian16(bytes + 2) << 16;
}

/// The 64-bit little-endian value at `bytes`.
inline uint64_t readLittleEndian64(const unsigned char* bytes)
{
    return uint64_t(readLittleEndian32(bytes)) | uint64_t(readLittleEndian32(bytes + 4)) << 32;
}

/// The 16-bit big-endian value at `bytes`.
inline uint32_t readBigEndian16(const unsigned char* bytes)
{
    return uint32_t(bytes[0]) << 8 | uint32_t(bytes[1]);
}

/// The 32-bit big-endian value at `bytes`.
inline uint32_t readBigEndian32(const unsigned char* bytes)
{
    return readBigEndian16(bytes) << 16 | readBigEndian16(bytes + 2);
}

} // namespace engine
