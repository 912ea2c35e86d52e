#include "engine/base/Base64.h"

#include <array>
#include <cstdlib>

namespace engine {
namespace {

constexpr signed char NOT_IN_ALPHABET = -1;

// Built at compile time, so concurrent decodes share it without a race.
constexpr std::array<signed char, 256> makeDecodingTable()
{
    constexpr const char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::array<signed char, 256> table{};
    for (signed char& entry : table)
        entry = NOT_IN_ALPHABET;
    for (int value = 0; value < 64; ++value)
        table[static_cast<unsigned char>(alphabet[value])] = static_cast<signed char>(value);
    return table;
}

constexpr std::array<signed char, 256> DECODING_TABLE = makeDecodingTable();

// An upper bound of the decoded size, floor(3n / 4) + 1, without computing 3n,
// which could overflow.
size_t decodedCapacity(size_t inputLength)
{
    return inputLength / 4 * 3 + inputLength % 4 * 3 / 4 + 1;
}

// Writes the bytes of the `count` sextets gathered so far (2 gives one byte,
// 3 two, 4 three); returns the bytes written.
size_t flushGroup(unsigned long group, int count, unsigned char* out)
{
    group <<= 6 * (4 - count);
    int bytes = count - 1;
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<unsigned char>(group >> (16 - 8 * i));
    return static_cast<size_t>(bytes);
}

// Decodes into `out`, which holds decodedCapacity(length) bytes; false on a
// misplaced "=".
bool decodeInto(const unsigned char* input, size_t length, unsigned char* out, size_t& written)
{
    unsigned long group = 0;
    int count = 0;
    written = 0;
    for (size_t i = 0; i < length; ++i) {
        if (input[i] == '=') {
            if (count == 1)
                return false;
            if (count > 1)
                written += flushGroup(group, count, out + written);
            return true;
        }
        signed char value = DECODING_TABLE[input[i]];
        if (value == NOT_IN_ALPHABET)
            continue;
        group = (group << 6) | static_cast<unsigned long>(value);
        if (++count == 4) {
            written += flushGroup(group, count, out + written);
            group = 0;
            count = 0;
        }
    }
    return true;
}

bool failDecoding(unsigned char** output, size_t* decodedLength)
{
    if (output)
        *output = nullptr;
    if (decodedLength)
        *decodedLength = 0;
    return false;
}

} // namespace

bool decodeBase64(const unsigned char* input, size_t inputLength, unsigned char** output,
                  size_t* decodedLength)
{
    if (!output || !decodedLength || (!input && inputLength > 0))
        return failDecoding(output, decodedLength);
    auto* buffer = static_cast<unsigned char*>(std::malloc(decodedCapacity(inputLength)));
    size_t written = 0;
    if (!buffer || !decodeInto(input, inputLength, buffer, written)) {
        std::free(buffer);
        return failDecoding(output, decodedLength);
    }
    *output = buffer;
    *decodedLength = written;
    return true;
}

} // namespace engine
