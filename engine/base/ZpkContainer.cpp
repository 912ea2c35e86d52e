/*
 * Turns a ZPK container into a plain `malloc`ed buffer. unpackZpk checks the signature and header
 * on the raw bytes, then works on a private copy of everything from offset 12, which is
 * unscrambled first when the fourth byte is 'p', because the uncompressed length lies inside the
 * scrambled range. That length is bounded before it sizes the buffer, and the zlib stream must
 * fill the buffer exactly. The key stream is computed once and shared by later calls.
 */
#include "engine/base/ZpkContainer.h"

#include "engine/base/Fail.h"
#include "engine/base/Inflate.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace engine {
namespace {
constexpr size_t HEADER_SIZE = 16;
constexpr size_t SCRAMBLED_FROM = 12;
constexpr int WORDS_XORED_IN_A_ROW = 512;
constexpr int LATER_WORD_STEP = 64;

using KeyStream = std::array<uint32_t, ZPK_KEY_STREAM_WORDS>;

/// The published XXTEA block encipherment of `words` in place.
void xxteaEncipher(uint32_t* words, uint32_t count, const uint32_t key[4])
{
    const uint32_t delta = 0x9E3779B9;
    uint32_t rounds = 6 + 52 / count;
    uint32_t sum = 0;
    // The block is treated as a ring: the first word's left neighbour is the last word, and `%
    // count` below gives the last word the first one, already changed in this round, as its right
    // neighbour.
    uint32_t z = words[count - 1];
    do {
        sum += delta;
        uint32_t e = (sum >> 2) & 3;
        for (uint32_t p = 0; p < count; ++p) {
            uint32_t y = words[(p + 1) % count];
            uint32_t mixed = (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
            z = words[p] += mixed;
        }
    } while (--rounds);
}

/// Built on first use and kept for the process.
const KeyStream& keyStream()
{
    // The stream is the encipherment of 1024 zero words; with that count `rounds` is 6 + 52 / 1024
    // = 6.
    static const KeyStream stream = [] {
        KeyStream words{};
        const uint32_t key[4] = {ZPK_KEY_WORD_0, ZPK_KEY_WORD_1, ZPK_KEY_WORD_2, ZPK_KEY_WORD_3};
        xxteaEncipher(words.data(), ZPK_KEY_STREAM_WORDS, key);
        return words;
    }();
    return stream;
}

uint16_t readBigEndian16(const unsigned char* bytes)
{
    return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

uint32_t readBigEndian32(const unsigned char* bytes)
{
    // Widening before the shift keeps a top byte of 0x80 or more out of the sign bit of int.
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

bool isScrambled(const unsigned char* bytes)
{
    return bytes[3] == 'p';
}

bool headerIsSupported(const unsigned char* bytes)
{
    uint16_t compression = readBigEndian16(bytes + 4);
    uint16_t version = readBigEndian16(bytes + 6);
    uint16_t newestVersion = isScrambled(bytes) ? 0 : 2;
    if (compression != 0 || version > newestVersion)
        ENGINE_FAIL(false, "unsupported compression %u or version %u", compression, version);
    return true;
}

/// The bytes from offset 12 on, unscrambled when the container says so.
std::vector<unsigned char> readableBody(const unsigned char* bytes, size_t length)
{
    std::vector<unsigned char> body(bytes + SCRAMBLED_FROM, bytes + length);
    if (!isScrambled(bytes))
        return body;
    // Only whole words are unscrambled: a 10-byte body gives 2 words, and its last 2 bytes stay as
    // they are.
    std::vector<uint32_t> words(body.size() / 4);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = uint32_t{body[4 * i]} | uint32_t{body[4 * i + 1]} << 8 | uint32_t{body[4 * i + 2]} << 16 |
                   uint32_t{body[4 * i + 3]} << 24;
    unscrambleZpkWords(words.data(), static_cast<int>(words.size()));
    for (size_t i = 0; i < words.size(); ++i)
        for (int b = 0; b < 4; ++b)
            body[4 * i + b] = static_cast<unsigned char>(words[i] >> (8 * b));
    return body;
}

/// Uncompress `stream` into a buffer of exactly `expected` bytes; null unless
/// the stream fills it exactly.
unsigned char* uncompressExactly(const std::vector<unsigned char>& body, uint32_t expected)
{
    auto* buffer = static_cast<unsigned char*>(std::malloc(expected));
    if (!buffer)
        return nullptr;
    uLongf written = expected;
    // 16 - 12 = 4: the body begins with the length field, and the stream follows it.
    const size_t streamAt = HEADER_SIZE - SCRAMBLED_FROM;
    int status = uncompress(buffer, &written, body.data() + streamAt, static_cast<uLong>(body.size() - streamAt));
    // A stream that holds too few bytes can still end with Z_OK, so the written count is checked
    // too.
    if (status != Z_OK || written != expected) {
        std::free(buffer);
        ENGINE_FAIL(nullptr, "the stream is damaged or does not hold %u bytes (zlib status %d)", expected, status);
    }
    return buffer;
}
} // namespace

bool isZpk(const unsigned char* bytes, ssize_t length)
{
    return bytes && length > 15 && std::memcmp(bytes, "ZPK", 3) == 0 && (bytes[3] == '!' || bytes[3] == 'p');
}

int unscrambleZpkWords(uint32_t* words, int count)
{
    const KeyStream& stream = keyStream();
    int index = 0;
    for (int i = 0; i < count; ++i) {
        // Skipped words use up no key word: word 512 takes stream[512], word 576 takes
        // stream[513], and word 33280 wraps back to stream[0].
        if (i >= WORDS_XORED_IN_A_ROW && i % LATER_WORD_STEP != 0)
            continue;
        words[i] ^= stream[static_cast<size_t>(index)];
        index = (index + 1) % ZPK_KEY_STREAM_WORDS;
    }
    return index;
}

ssize_t unpackZpk(const unsigned char* bytes, ssize_t length, unsigned char** out)
{
    *out = nullptr;
    if (!isZpk(bytes, length))
        ENGINE_FAIL(-1, "not a ZPK container (%zd bytes)", length);
    if (!headerIsSupported(bytes))
        return -1;
    std::vector<unsigned char> body = readableBody(bytes, static_cast<size_t>(length));
    uint32_t expected = readBigEndian32(body.data());
    if (expected == 0 || expected > MAX_UNPACKED_SIZE)
        ENGINE_FAIL(-1, "unusable uncompressed length %u", expected);
    *out = uncompressExactly(body, expected);
    return *out ? static_cast<ssize_t>(expected) : -1;
}

} // namespace engine
