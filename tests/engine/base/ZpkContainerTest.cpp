/*
 * Builds containers in memory and checks which of them unpackZpk accepts and what it returns.
 * container writes a 16-byte header of signature, compression, version, four filler bytes and
 * length, followed by a zlib stream, and scrambles everything from offset 12 on when the signature
 * is "ZPKp". unpacked sends the bytes through unpackZpk and turns the outcome into text. The last
 * two tests look at the key stream alone, by running it over zero words.
 */
#include "engine/base/Inflate.h"
#include "engine/base/ZpkContainer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

// Writes the highest byte first: bigEndian(5000, 4) gives 00 00 13 88.
std::string bigEndian(uint32_t value, int bytes)
{
    std::string text;
    for (int i = bytes - 1; i >= 0; --i)
        text += static_cast<char>((value >> (8 * i)) & 0xFF);
    return text;
}

std::string zlibOf(const std::string& plain)
{
    // compressBound gives the worst case; compress then puts the real size in its place, and the
    // buffer is cut to that.
    uLongf size = compressBound(plain.size());
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(plain.data()), plain.size());
    packed.resize(size);
    return packed;
}

/// Apply the key stream to the bytes from offset 12 on, as little-endian words.
void scramble(std::string& container)
{
    // Counts whole words, so up to three bytes at the end stay as they are. The container must
    // hold at least 12 bytes, or the unsigned subtraction wraps around.
    size_t count = (container.size() - 12) / 4;
    std::vector<uint32_t> words(count);
    std::memcpy(words.data(), container.data() + 12, count * 4);
    // The step is its own inverse, so the function that unscrambles also scrambles.
    engine::unscrambleZpkWords(words.data(), static_cast<int>(count));
    std::memcpy(&container[12], words.data(), count * 4);
}

struct Header {
    std::string signature = "ZPK!";
    uint16_t compression = 0;
    uint16_t version = 0;
    // Any other value is written as it stands, which lets a case claim a false length.
    long long declaredLength = -1; // -1: the real one
};

std::string container(const std::string& plain, const Header& header)
{
    uint32_t length = header.declaredLength < 0 ? static_cast<uint32_t>(plain.size())
                                                : static_cast<uint32_t>(header.declaredLength);
    std::string bytes = header.signature + bigEndian(header.compression, 2) + bigEndian(header.version, 2) +
                        "rsvd" + bigEndian(length, 4) + zlibOf(plain);
    if (header.signature == "ZPKp")
        scramble(bytes);
    return bytes;
}

/// unpackZpk of `bytes`, as text ("<failed>" when it returned -1).
std::string unpacked(const std::string& bytes)
{
    // Starts as something other than null, so the check below proves that a failure resets the
    // pointer.
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    ssize_t length = engine::unpackZpk(reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<ssize_t>(bytes.size()), &out);
    if (length < 0) {
        EXPECT_EQ(out, nullptr);
        return "<failed>";
    }
    std::string text(reinterpret_cast<char*>(out), static_cast<size_t>(length));
    // On success the caller owns the buffer and releases it with free, not delete.
    std::free(out);
    return text;
}

std::string patterned(size_t size)
{
    std::string text(size, '\0');
    // i * 31 alone would repeat every 256 bytes; i / 97 shifts the pattern as it goes on.
    for (size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>((i * 31 + i / 97) & 0xFF);
    return text;
}

TEST(ZpkContainerTest, Detection)
{
    struct Case {
        std::string bytes;
        bool zpk;
    };
    // Twelve bytes after the signature complete the 16-byte header, and eleven fall one short. No
    // valid stream is needed for detection.
    const Case cases[] = {
        {"ZPK!" + std::string(12, '\0'), true},
        {"ZPKp" + std::string(12, '\0'), true},
        {"ZPK!" + std::string(11, '\0'), false},
        {"ZPKx" + std::string(12, '\0'), false},
        {"zpk!" + std::string(12, '\0'), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::isZpk(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                static_cast<ssize_t>(c.bytes.size())),
                  c.zpk)
            << c.bytes.substr(0, 4);
}

TEST(ZpkContainerTest, AcceptedHeadersUnpack)
{
    const std::string plain = patterned(5000); // long enough for words beyond the first 512
    for (Header header : {Header{"ZPK!", 0, 0}, Header{"ZPK!", 0, 1}, Header{"ZPK!", 0, 2}, Header{"ZPKp", 0, 0}})
        EXPECT_EQ(unpacked(container(plain, header)), plain) << header.signature << " v" << header.version;
}

TEST(ZpkContainerTest, ScrambledInputIsLeftAsItWas)
{
    const std::string bytes = container(patterned(3000), Header{"ZPKp"});
    const std::string copy = bytes;
    unpacked(bytes);
    EXPECT_EQ(bytes, copy);
}

TEST(ZpkContainerTest, RejectedContainers)
{
    const std::string plain = "payload payload payload";
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The declared length must match exactly: the text has 23 characters, so 22 and 24 both fail.
    // The last row changes "!" to "p", so plain bytes go through the key stream and come out as
    // nonsense.
    const Case cases[] = {
        {"version 3", container(plain, Header{"ZPK!", 0, 3})},
        {"compression 1", container(plain, Header{"ZPK!", 1, 0})},
        {"scrambled version 1", container(plain, Header{"ZPKp", 0, 1})},
        {"wrong signature", container(plain, Header{"ZPK?"})},
        {"header only", container(plain, Header{}).substr(0, 15)},
        {"length too large", container(plain, Header{"ZPK!", 0, 0, static_cast<long long>(plain.size()) + 1})},
        {"length too small", container(plain, Header{"ZPK!", 0, 0, static_cast<long long>(plain.size()) - 1})},
        {"length zero", container(plain, Header{"ZPK!", 0, 0, 0})},
        {"length above the cap", container(plain, Header{"ZPK!", 0, 0, engine::MAX_UNPACKED_SIZE + 1})},
        {"truncated stream", container(plain, Header{}).substr(0, 20)},
        {"not scrambled though it says so", container(plain, Header{"ZPK!"}).replace(3, 1, "p")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unpacked(c.bytes), "<failed>") << c.what;
}

TEST(ZpkContainerTest, KeyStreamCoversTheFirst512WordsThenEvery64th)
{
    std::vector<uint32_t> words(700, 0);
    // The return value is the position reached in the stream, counted modulo 1024.
    EXPECT_EQ(engine::unscrambleZpkWords(words.data(), 700), 512 + 3); // words 512, 576, 640
    int changed = 0;
    for (int i = 0; i < 700; ++i) {
        bool keyed = i < 512 || i % 64 == 0;
        if (!keyed) {
            EXPECT_EQ(words[i], 0u) << "word " << i;
        }
        changed += words[i] != 0;
    }
    // A stream word could itself be 0, so the bound stays below the 515 keyed words.
    EXPECT_GT(changed, 500);
    EXPECT_NE(words[0], words[1]);
    std::vector<uint32_t> again = words;
    engine::unscrambleZpkWords(again.data(), 700);
    EXPECT_EQ(again, std::vector<uint32_t>(700, 0)) << "the step undoes itself";
}

TEST(ZpkContainerTest, KeyStreamWrapsAfter1024Words)
{
    // Words 0..511 use stream 0..511; word 512 + 64k uses stream 512 + k, so
    // the stream's last word (1023) falls on word 512 + 64 * 511 and the next
    // keyed word uses stream word 0 again.
    const int count = 512 + 64 * 512 + 1;
    std::vector<uint32_t> words(count, 0);
    // The last index is 512 + 64 * 512 = 33280, the 1025th keyed word, so the position ends at
    // 1025 - 1024 = 1.
    EXPECT_EQ(engine::unscrambleZpkWords(words.data(), count), 1);
    EXPECT_EQ(words[count - 1], words[0]);
}

} // namespace
