/*
 * Feeds small pixel buffers through PixelFormatConverter and checks the returned format, the bytes
 * and who owns the output buffer. A conversion yields a new buffer in the target format, while a
 * pair that cannot be converted yields the input pointer and the source format. The tables run
 * through a common helper that turns the out parameters into one comparable value. Null input is
 * tested with a direct call instead.
 */
#include "engine/render/PixelFormatConverter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace engine;
using Format = Texture2D::PixelFormat;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A native 16-bit word as the bytes it is stored in.
Bytes word(std::uint16_t value)
{
    Bytes bytes(2);
    std::memcpy(bytes.data(), &value, 2);
    return bytes;
}

struct Converted {
    Format format;
    Bytes bytes;
    // True when the converter returned the input pointer itself, meaning nothing was allocated.
    bool sameBuffer;
};

Converted convert(const Bytes& input, Format from, Format to)
{
    unsigned char* out = nullptr;
    int outLength = -1;
    const Format format = PixelFormatConverter::convertDataToFormat(input.data(), static_cast<int>(input.size()),
                                                                    from, to, &out, &outLength);
    // Copies the output before it is freed, so the result stays valid whichever buffer it came
    // from.
    Converted result{format, Bytes(out, out + outLength), out == input.data()};
    // Only a separate buffer belongs to the caller. Freeing an output that aliases the input would
    // release memory owned by the input vector.
    if (!result.sameBuffer)
        std::free(out);
    return result;
}

struct Case {
    const char* what;
    Bytes input;
    Format from;
    Format to;
    Bytes expected;
};

// Chosen so that the channels differ: full, half and zero. Its luminance is (299 × 255 + 587 × 128
// + 500) / 1000 = 151, the grey expected below.
const Bytes ORANGE_RGBA = {255, 128, 0, 255};
const Bytes ORANGE_RGB = {255, 128, 0};
const Bytes GREY_I8 = {200};
// Grey comes first and alpha second, and alpha is not 255, so a lost or swapped alpha shows.
const Bytes GREY_AI88 = {200, 100};

// 200 >> 3 = 25, 200 >> 2 = 50, 200 >> 4 = 12.
const std::uint16_t GREY_565 = 25 << 11 | 50 << 5 | 25;

TEST(PixelFormatConverterTest, ConvertsEachSourceToEachTargetItHasChannelsFor)
{
    // Narrower channels keep their top bits: 128 becomes 32 in six bits, 16 in five and 8 in four.
    // Sources without alpha come out opaque. The alpha of 100 becomes 6 in four bits (100 >> 4)
    // and 0 in one bit (100 >> 7). Orange gives 151 with or without rounding, so the yellow rows
    // are the ones that tell the two apart: 225930 / 1000 would be cut to 225.
    const Case cases[] = {
        {"RGBA8888 to RGB888", ORANGE_RGBA, Format::RGBA8888, Format::RGB888, {255, 128, 0}},
        {"RGBA8888 to RGB565", ORANGE_RGBA, Format::RGBA8888, Format::RGB565, word(31 << 11 | 32 << 5 | 0)},
        {"RGBA8888 to A8", ORANGE_RGBA, Format::RGBA8888, Format::A8, {255}},
        {"RGBA8888 to I8", ORANGE_RGBA, Format::RGBA8888, Format::I8, {151}},
        {"RGBA8888 to AI88", ORANGE_RGBA, Format::RGBA8888, Format::AI88, {151, 255}},
        {"RGBA8888 to RGBA4444", ORANGE_RGBA, Format::RGBA8888, Format::RGBA4444, word(15 << 12 | 8 << 8 | 0 | 15)},
        {"RGBA8888 to RGB5A1", ORANGE_RGBA, Format::RGBA8888, Format::RGB5A1, word(31 << 11 | 16 << 6 | 0 | 1)},
        {"RGB888 to RGBA8888", ORANGE_RGB, Format::RGB888, Format::RGBA8888, {255, 128, 0, 255}},
        {"RGB888 to RGB565", ORANGE_RGB, Format::RGB888, Format::RGB565, word(31 << 11 | 32 << 5 | 0)},
        {"RGB888 to I8", ORANGE_RGB, Format::RGB888, Format::I8, {151}},
        {"RGB888 to AI88", ORANGE_RGB, Format::RGB888, Format::AI88, {151, 255}},
        // (299 × 255 + 587 × 255 + 500) / 1000 = 226: the luminance is rounded, not cut.
        {"yellow RGBA8888 to I8", {255, 255, 0, 255}, Format::RGBA8888, Format::I8, {226}},
        {"yellow RGB888 to AI88", {255, 255, 0}, Format::RGB888, Format::AI88, {226, 255}},
        {"RGB888 to RGBA4444", ORANGE_RGB, Format::RGB888, Format::RGBA4444, word(15 << 12 | 8 << 8 | 0 | 15)},
        {"RGB888 to RGB5A1", ORANGE_RGB, Format::RGB888, Format::RGB5A1, word(31 << 11 | 16 << 6 | 0 | 1)},
        {"I8 to RGBA8888", GREY_I8, Format::I8, Format::RGBA8888, {200, 200, 200, 255}},
        {"I8 to RGB888", GREY_I8, Format::I8, Format::RGB888, {200, 200, 200}},
        {"I8 to RGB565", GREY_I8, Format::I8, Format::RGB565, word(GREY_565)},
        {"I8 to AI88", GREY_I8, Format::I8, Format::AI88, {200, 255}},
        {"I8 to RGBA4444", GREY_I8, Format::I8, Format::RGBA4444, word(12 << 12 | 12 << 8 | 12 << 4 | 15)},
        {"I8 to RGB5A1", GREY_I8, Format::I8, Format::RGB5A1, word(25 << 11 | 25 << 6 | 25 << 1 | 1)},
        {"AI88 to RGBA8888", GREY_AI88, Format::AI88, Format::RGBA8888, {200, 200, 200, 100}},
        {"AI88 to RGB888", GREY_AI88, Format::AI88, Format::RGB888, {200, 200, 200}},
        {"AI88 to RGB565", GREY_AI88, Format::AI88, Format::RGB565, word(GREY_565)},
        {"AI88 to A8", GREY_AI88, Format::AI88, Format::A8, {100}},
        {"AI88 to I8", GREY_AI88, Format::AI88, Format::I8, {200}},
        {"AI88 to RGBA4444", GREY_AI88, Format::AI88, Format::RGBA4444, word(12 << 12 | 12 << 8 | 12 << 4 | 6)},
        {"AI88 to RGB5A1", GREY_AI88, Format::AI88, Format::RGB5A1, word(25 << 11 | 25 << 6 | 25 << 1 | 0)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const Converted result = convert(test.input, test.from, test.to);
        EXPECT_EQ(result.format, test.to);
        EXPECT_FALSE(result.sameBuffer);
        EXPECT_EQ(result.bytes, test.expected);
    }
}

// Here the output aliases the input, so a caller has to compare the pointers before freeing. The
// returned format is the source's, which tells the caller that the data is still in its old
// layout.
TEST(PixelFormatConverterTest, PairsWithoutAConverterHandBackTheInput)
{
    const struct {
        const char* what;
        Bytes input;
        Format from;
        Format to;
    } cases[] = {
        {"target equal to the source", ORANGE_RGBA, Format::RGBA8888, Format::RGBA8888},
        {"a target no group writes", ORANGE_RGBA, Format::RGBA8888, Format::BGRA8888},
        {"the automatic format", ORANGE_RGBA, Format::RGBA8888, Format::AUTO},
        {"a compressed target", ORANGE_RGBA, Format::RGBA8888, Format::S3TC_DXT1},
        {"alpha from a source without it", ORANGE_RGB, Format::RGB888, Format::A8},
        {"alpha from grey without it", GREY_I8, Format::I8, Format::A8},
        {"a source no group reads", word(0xFC00), Format::RGB565, Format::RGBA8888},
        {"less than one whole pixel", {1, 2, 3}, Format::RGBA8888, Format::RGB888},
    };
    // The last row has three bytes where an RGBA8888 pixel needs four; with no whole pixel to
    // convert, even those bytes come back unchanged.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        const Converted result = convert(test.input, test.from, test.to);
        EXPECT_EQ(result.format, test.from);
        EXPECT_TRUE(result.sameBuffer);
        EXPECT_EQ(result.bytes, test.input);
    }
}

TEST(PixelFormatConverterTest, ConvertsEveryWholePixelAndIgnoresATrailingPart)
{
    // Ten bytes hold two pixels of four bytes and two left over. The output is 2 × 3 = 6 bytes,
    // with both alphas dropped and the 9s not read as a third pixel.
    const Bytes input = {255, 0, 0, 255, 0, 255, 0, 128, 9, 9};
    const Converted result = convert(input, Format::RGBA8888, Format::RGB888);
    EXPECT_EQ(result.format, Format::RGB888);
    EXPECT_EQ(result.bytes, (Bytes{255, 0, 0, 0, 255, 0}));
}

TEST(PixelFormatConverterTest, NullDataIsHandedBackUnconverted)
{
    // Starts as a non-null pointer, so finding null afterwards proves that the converter wrote it.
    // The length likewise starts at -1 and must become the 16 passed in. The convert helper would
    // not do here, since it copies outLength bytes from the returned pointer.
    unsigned char* out = reinterpret_cast<unsigned char*>(&out);
    int outLength = -1;
    EXPECT_EQ(PixelFormatConverter::convertDataToFormat(nullptr, 16, Format::RGBA8888, Format::RGB888, &out,
                                                        &outLength),
              Format::RGBA8888);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(outLength, 16);
}

} // namespace
