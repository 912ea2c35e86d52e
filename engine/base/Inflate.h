#pragma once
/// Unwrapping gzip and zlib streams into one buffer.

#include <cstddef>
#include <sys/types.h>

namespace engine {

/// Largest output any of the unpacking helpers produces: sizes come from the
/// data, and a few bytes of input can claim any amount.
constexpr size_t MAX_UNPACKED_SIZE = 256u * 1024u * 1024u;

/// Size of the first output buffer of `inflateAll`.
constexpr ssize_t FIRST_INFLATE_BUFFER_SIZE = 262144;

/// Whether the bytes start like a gzip stream (more than one byte, 0x1F 0x8B).
bool isGzip(const unsigned char* bytes, ssize_t length);

/// Inflate a gzip or zlib stream into a new `malloc`ed buffer stored in
/// `*out` (the caller frees it). Returns the inflated length; 0 with `*out`
/// null when the stream is damaged, truncated, empty or would inflate beyond
/// MAX_UNPACKED_SIZE (logged).
ssize_t inflateAll(const unsigned char* bytes, ssize_t length, unsigned char** out);

/// The worker behind `inflateAll`: inflates into a buffer of
/// `firstBufferSize` bytes that doubles while more output comes. Returns a
/// zlib status: Z_OK when the whole stream was inflated, else the error that
/// stopped it (a stream that ends early gives Z_BUF_ERROR, output beyond
/// MAX_UNPACKED_SIZE Z_MEM_ERROR). `*out` and `*outLength` hold the buffer
/// and the bytes written in either case; the caller frees `*out`.
int inflateGrowing(const unsigned char* bytes, ssize_t length, unsigned char** out, ssize_t* outLength,
                   ssize_t firstBufferSize);

} // namespace engine
