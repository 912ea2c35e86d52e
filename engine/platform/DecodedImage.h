#pragma once
/// What a decoder hands to `engine::Image`: the pixel buffer (or compressed
/// payload), its size, pixel format and mipmap levels.
///
/// Owns its buffer (from malloc) until `releaseData` hands it over; a decoder
/// that fails simply lets it go. Every size taken from a file passes through
/// `allocatePixels` or `allocate`, which check it against the caps below.

#include "engine/platform/PixelFormat.h"

#include <cstdint>

namespace engine {

class DecodedImage {
public:
    /// Entries of the mipmap table.
    static constexpr int MAX_MIPMAPS = 16;
    /// Largest width or height a decoder accepts.
    static constexpr int64_t MAX_SIDE = 65536;
    /// Largest buffer a decoder allocates.
    static constexpr int64_t MAX_BYTES = 256 * 1024 * 1024;

    DecodedImage() = default;
    ~DecodedImage();
    DecodedImage(const DecodedImage&) = delete;
    DecodedImage& operator=(const DecodedImage&) = delete;

    /// Whether `width` × `height` is between 1 × 1 and MAX_SIDE × MAX_SIDE;
    /// logs under `decoder` when not.
    static bool checkSides(int64_t width, int64_t height, const char* decoder);

    /// A buffer of `length` bytes (1 to MAX_BYTES) as `data`; its contents are
    /// undefined. Logs under `decoder` and answers false otherwise.
    [[nodiscard]] bool allocate(int64_t length, const char* decoder);

    /// Set `width` and `height` and allocate width × height × `bytesPerPixel`
    /// bytes, after checking the sides and the product.
    [[nodiscard]] bool allocatePixels(int64_t width, int64_t height, int bytesPerPixel, const char* decoder);

    /// Allocate and fill `data` with a copy of `length` bytes.
    [[nodiscard]] bool copyPayload(const unsigned char* bytes, int64_t length, const char* decoder);

    /// Append the level of `length` bytes at `offset` in `data`; false (logged)
    /// when the table is full or the level passes the end of `data`.
    [[nodiscard]] bool addMipmap(int64_t offset, int64_t length, const char* decoder);

    /// Free the buffer and return every field to its starting value.
    void reset();

    /// Hand the buffer over: the caller frees it with `free`.
    unsigned char* releaseData();

    unsigned char* data = nullptr;
    int dataLength = 0;
    int width = 0;
    int height = 0;
    PixelFormat renderFormat = PixelFormat::NONE;
    bool premultiplied = false;
    bool hasPremultiplyInfo = true;
    MipmapInfo mipmaps[MAX_MIPMAPS] = {};
    int mipmapCount = 0;
};

} // namespace engine
