/*
 * Holds one malloc buffer and the fields describing it. Sizes are checked as 64-bit values before
 * they are narrowed to int, and allocate is the one place that makes the buffer. Mipmap levels are
 * pointers into that buffer, so they must be added after the last allocation.
 */
#include "engine/platform/DecodedImage.h"

#include "engine/base/Fail.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace engine {

DecodedImage::~DecodedImage()
{
    std::free(data);
}

bool DecodedImage::checkSides(int64_t width, int64_t height, const char* decoder)
{
    if (width < 1 || height < 1 || width > MAX_SIDE || height > MAX_SIDE)
        ENGINE_FAIL(false, "unusable %s image size %lld x %lld", decoder, static_cast<long long>(width),
                    static_cast<long long>(height));
    return true;
}

bool DecodedImage::allocate(int64_t length, const char* decoder)
{
    if (length < 1 || length > MAX_BYTES)
        ENGINE_FAIL(false, "unusable %s buffer size %lld", decoder, static_cast<long long>(length));
    // A refused length leaves the old buffer alone, but from here on it is gone, even if malloc
    // fails.
    std::free(data);
    data = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(length)));
    dataLength = data ? static_cast<int>(length) : 0;
    if (!data)
        ENGINE_FAIL(false, "out of memory for %lld bytes of a %s image", static_cast<long long>(length), decoder);
    return true;
}

bool DecodedImage::allocatePixels(int64_t width, int64_t height, int bytesPerPixel, const char* decoder)
{
    if (!checkSides(width, height, decoder))
        return false;
    // Both sides are capped, so the product fits in 64 bits.
    if (!allocate(width * height * bytesPerPixel, decoder))
        return false;
    this->width = static_cast<int>(width);
    this->height = static_cast<int>(height);
    return true;
}

bool DecodedImage::copyPayload(const unsigned char* bytes, int64_t length, const char* decoder)
{
    // This frees the old buffer first, so `bytes` must not point into it.
    if (!allocate(length, decoder))
        return false;
    std::memcpy(data, bytes, static_cast<size_t>(length));
    return true;
}

bool DecodedImage::addMipmap(int64_t offset, int64_t length, const char* decoder)
{
    if (mipmapCount >= MAX_MIPMAPS)
        ENGINE_FAIL(false, "a %s image with more than %d mipmap levels", decoder, MAX_MIPMAPS);
    // Comparing with the space left avoids an overflowing sum: with 100 bytes and offset 80, a
    // length of 20 fits and 21 doesn't.
    if (offset < 0 || length < 0 || offset > dataLength || length > dataLength - offset)
        ENGINE_FAIL(false, "%s mipmap level %d (%lld bytes at %lld) passes the end of the data (%d bytes)", decoder,
                    mipmapCount,
                    static_cast<long long>(length), static_cast<long long>(offset), dataLength);
    mipmaps[mipmapCount++] = {data + offset, static_cast<int>(length)};
    return true;
}

void DecodedImage::reset()
{
    // releaseData clears the pointer, so the destructor can't free the buffer again.
    std::free(releaseData());
    width = 0;
    height = 0;
    renderFormat = PixelFormat::NONE;
    premultiplied = false;
    hasPremultiplyInfo = true;
    std::fill(mipmaps, mipmaps + MAX_MIPMAPS, MipmapInfo{});
}

unsigned char* DecodedImage::releaseData()
{
    // Size and format stay for the caller to read; only the buffer, its length and the level count
    // are cleared.
    unsigned char* released = data;
    data = nullptr;
    dataLength = 0;
    mipmapCount = 0;
    return released;
}

} // namespace engine
