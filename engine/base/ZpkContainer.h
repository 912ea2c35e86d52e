#pragma once
/// The engine's ZPK container: a 16-byte big-endian header and a zlib stream.
///
/// | offset | size | field |
/// |---|---|---|
/// | 0 | 4 | "ZPK!" (plain) or "ZPKp" (scrambled) |
/// | 4 | 2 | compression type, 0 (zlib) |
/// | 6 | 2 | version: 0 to 2 for "ZPK!", 0 for "ZPKp" |
/// | 8 | 4 | reserved |
/// | 12 | 4 | uncompressed length |
/// | 16 | rest | zlib stream |
///
/// In a "ZPKp" file everything from offset 12 on, read as little-endian 32-bit
/// words, is XORed with a key stream (see `unscrambleZpkWords`).

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

namespace engine {

/// The four key words of the XXTEA routine that makes the "ZPKp" key stream.
constexpr uint32_t ZPK_KEY_WORD_0 = 0x5A6F7276;
constexpr uint32_t ZPK_KEY_WORD_1 = 0x656C6C65;
constexpr uint32_t ZPK_KEY_WORD_2 = 0x5A504B70;
constexpr uint32_t ZPK_KEY_WORD_3 = 0x13572468;

/// Number of words in the "ZPKp" key stream.
constexpr int ZPK_KEY_STREAM_WORDS = 1024;

/// Whether the bytes start like a ZPK container (more than 15 bytes, "ZPK!" or "ZPKp").
bool isZpk(const unsigned char* bytes, ssize_t length);

/// Unpack a ZPK container into a new `malloc`ed buffer stored in `*out` (the
/// caller frees it). Returns the uncompressed length; -1 with `*out` null for
/// a wrong signature, compression type or version, a length of 0 or above
/// MAX_UNPACKED_SIZE, a damaged stream or one whose length differs from the
/// header (logged). The input is not changed.
ssize_t unpackZpk(const unsigned char* bytes, ssize_t length, unsigned char** out);

/// XOR `count` words in place with the key stream: the first 512 words one
/// after another, beyond them every 64th word (512, 576, ...), the stream
/// wrapping after its last word. The same step scrambles. Returns the stream
/// index that would be used next.
int unscrambleZpkWords(uint32_t* words, int count);

} // namespace engine
