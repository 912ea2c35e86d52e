#include "engine/base/Inflate.h"

#include "engine/base/Fail.h"

#include <climits>
#include <cstdlib>
#include <zlib.h>

namespace engine {
namespace {
/// zlib's window bits for the largest window plus automatic gzip/zlib detection.
constexpr int DETECT_HEADER_WINDOW_BITS = 15 + 32;

/// One inflate step's verdict: Z_OK to go on with a larger buffer, Z_STREAM_END
/// when done, or the error that stops the inflating.
int stepStatus(int status, const z_stream& stream)
{
    if (status == Z_STREAM_END)
        return status;
    if (status == Z_NEED_DICT)
        return Z_DATA_ERROR;
    if (status != Z_OK && status != Z_BUF_ERROR)
        return status;
    // Inflate stops early only when the input runs out: with output space
    // left over, the stream has been cut short.
    if (stream.avail_out != 0)
        ENGINE_FAIL(Z_BUF_ERROR, "the stream is truncated after %lu bytes", stream.total_in);
    return Z_OK;
}

/// Double the buffer, pointing the stream at the new half.
int growBuffer(z_stream& stream, unsigned char** out, size_t* size)
{
    if (*size * 2 > MAX_UNPACKED_SIZE)
        ENGINE_FAIL(Z_MEM_ERROR, "the output exceeds %zu bytes", MAX_UNPACKED_SIZE);
    auto* grown = static_cast<unsigned char*>(std::realloc(*out, *size * 2));
    if (!grown)
        return Z_MEM_ERROR;
    *out = grown;
    stream.next_out = grown + *size;
    stream.avail_out = static_cast<uInt>(*size);
    *size *= 2;
    return Z_OK;
}
} // namespace

bool isGzip(const unsigned char* bytes, ssize_t length)
{
    return bytes && length > 1 && bytes[0] == 0x1F && bytes[1] == 0x8B;
}

int inflateGrowing(const unsigned char* bytes, ssize_t length, unsigned char** out, ssize_t* outLength,
                   ssize_t firstBufferSize)
{
    *out = nullptr;
    *outLength = 0;
    if (!bytes || length <= 0 || length > UINT_MAX || firstBufferSize <= 0 ||
        static_cast<size_t>(firstBufferSize) > MAX_UNPACKED_SIZE)
        return Z_DATA_ERROR;
    size_t size = static_cast<size_t>(firstBufferSize);
    *out = static_cast<unsigned char*>(std::malloc(size));
    if (!*out)
        return Z_MEM_ERROR;

    z_stream stream{};
    stream.next_in = const_cast<Bytef*>(bytes);
    stream.avail_in = static_cast<uInt>(length);
    stream.next_out = *out;
    stream.avail_out = static_cast<uInt>(size);
    if (inflateInit2(&stream, DETECT_HEADER_WINDOW_BITS) != Z_OK)
        return Z_MEM_ERROR;

    int status = Z_OK;
    while (status == Z_OK) {
        status = stepStatus(inflate(&stream, Z_NO_FLUSH), stream);
        if (status == Z_OK)
            status = growBuffer(stream, out, &size);
    }
    *outLength = static_cast<ssize_t>(size - stream.avail_out);
    int ended = inflateEnd(&stream);
    return status == Z_STREAM_END ? ended : status;
}

ssize_t inflateAll(const unsigned char* bytes, ssize_t length, unsigned char** out)
{
    ssize_t outLength = 0;
    int status = inflateGrowing(bytes, length, out, &outLength, FIRST_INFLATE_BUFFER_SIZE);
    if (status != Z_OK || outLength == 0) {
        std::free(*out);
        *out = nullptr;
        if (status != Z_OK)
            ENGINE_FAIL(0, "failed with zlib status %d on %zd bytes", status, length);
        return 0;
    }
    return outLength;
}

} // namespace engine
