/*
 * Checks that TGA files decode to the pixel format their type and depth call for, with colours
 * turned from blue-first to red-first. Each table row describes a file as a TgaSpec, which tga
 * turns into bytes for decode. Other types, other depths and data that ends too early must be
 * refused.
 */
#include "engine/platform/TgaDecoder.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace image_fixtures;
using engine::DecodedImage;
using PixelFormat = engine::PixelFormat;

bool decode(const Bytes& file, DecodedImage& out)
{
    return engine::decodeTga(file.data(), file.size(), out);
}

Bytes pixelsOf(const DecodedImage& out)
{
    return Bytes(out.data, out.data + out.dataLength);
}

// 16-bit results as the native words an RGB5A1 upload reads.
Bytes words(std::initializer_list<uint16_t> values)
{
    Bytes out;
    for (uint16_t value : values) {
        uint8_t bytes[2];
        // Copying keeps the machine's own byte order, so the expected bytes fit either kind of
        // processor. As an example of such a word, 0x801F becomes 0x003F: the colour bits move up
        // by one and alpha goes from the top bit to the lowest.
        std::memcpy(bytes, &value, 2);
        out.insert(out.end(), bytes, bytes + 2);
    }
    return out;
}

// NOTE: g++ 12 at -O3 takes the clean-up of this table (cases holding two
// vectors each) for a read of members never built (-Wmaybe-uninitialized);
// every member is built, and the warning says nothing about the test.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
TEST(TgaDecoderTest, ReadsEachTypeAndDepthIntoItsFormat)
{
    // The spec lists type, width, height, bits per pixel, descriptor and pixel data, then
    // optionally the ID length and the colour map entries. The descriptor's low bits count the
    // alpha bits. With none, a 16-bit pixel comes out opaque, so 0x7C00 gives 0xF801 instead of
    // 0xF800.
    struct Case {
        const char* name;
        TgaSpec spec;
        PixelFormat format;
        Bytes pixels;
    } cases[] = {
        {"bgr 24", {2, 2, 1, 24, 0, {3, 2, 1, 6, 5, 4}}, PixelFormat::RGB888, {1, 2, 3, 4, 5, 6}},
        {"bgra 32", {2, 1, 1, 32, 8, {3, 2, 1, 4}}, PixelFormat::RGBA8888, {1, 2, 3, 4}},
        {"grey 8", {3, 2, 1, 8, 0, {10, 20}}, PixelFormat::I8, {10, 20}},
        // A1 R5 G5 B5 little-endian: 0x801F is opaque blue, 0x7C00 transparent red.
        {"16 bits with an alpha bit", {2, 2, 1, 16, 1, {0x1F, 0x80, 0x00, 0x7C}}, PixelFormat::RGB5A1,
         words({0x003F, 0xF800})},
        {"16 bits without alpha bits", {2, 1, 1, 16, 0, {0x00, 0x7C}}, PixelFormat::RGB5A1, words({0xF801})},
        {"ID field skipped", {2, 1, 1, 24, 0, {3, 2, 1}, 5}, PixelFormat::RGB888, {1, 2, 3}},
        {"colour map skipped", {2, 1, 1, 24, 0, {3, 2, 1}, 0, 2}, PixelFormat::RGB888, {1, 2, 3}},
        // Run of two (0x81) from one stored pixel, then a raw packet of one.
        {"run length", {10, 3, 1, 24, 0, {0x81, 3, 2, 1, 0x00, 6, 5, 4}}, PixelFormat::RGB888,
         {1, 2, 3, 1, 2, 3, 4, 5, 6}},
        {"run longer than the picture", {10, 2, 1, 24, 0, {0x83, 3, 2, 1}}, PixelFormat::RGB888, {1, 2, 3, 1, 2, 3}},
        {"raw packet longer than the picture", {10, 1, 1, 24, 0, {0x01, 3, 2, 1, 6, 5, 4}}, PixelFormat::RGB888,
         {1, 2, 3}},
        {"top-origin bit turns the rows over", {3, 1, 3, 8, 0x20, {10, 20, 30}}, PixelFormat::I8, {30, 20, 10}},
    };
    // A packet may promise more than the picture holds: 0x83 asks for four copies where two pixels
    // are left, and the surplus is dropped without failing the file.
    for (const Case& c : cases) {
        DecodedImage out;
        ASSERT_TRUE(decode(tga(c.spec), out)) << c.name;
        EXPECT_EQ(out.renderFormat, c.format) << c.name;
        EXPECT_EQ(out.width, c.spec.width) << c.name;
        EXPECT_EQ(out.height, c.spec.height) << c.name;
        EXPECT_EQ(pixelsOf(out), c.pixels) << c.name;
        EXPECT_FALSE(out.premultiplied) << c.name;
    }
}

#pragma GCC diagnostic pop

TEST(TgaDecoderTest, RejectsOtherTypesDepthsAndShortData)
{
    // The first four rows have data enough for their one pixel, so type or depth must be what
    // refuses them. In the last, 0x01 promises two pixels and brings one; unlike an overlong
    // packet, that leaves the picture unfilled.
    struct Case {
        const char* name;
        TgaSpec spec;
    } cases[] = {
        {"colour-mapped", {1, 1, 1, 8, 0, {0}, 0, 1}},
        {"run-length grey", {11, 1, 1, 8, 0, {0x00, 5}}},
        {"grey of 16 bits", {3, 1, 1, 16, 0, {0, 0}}},
        {"true colour of 8 bits", {2, 1, 1, 8, 0, {0}}},
        {"zero width", {2, 0, 1, 24, 0, {}}},
        {"pixels short", {2, 2, 1, 24, 0, {3, 2, 1, 6, 5}}},
        {"run-length data short", {10, 3, 1, 24, 0, {0x81, 3, 2, 1}}},
        {"raw packet short", {10, 2, 1, 24, 0, {0x01, 3, 2, 1}}},
    };
    for (const Case& c : cases) {
        DecodedImage out;
        EXPECT_FALSE(decode(tga(c.spec), out)) << c.name;
    }
    auto decodes = [](const Bytes& bytes) {
        DecodedImage out;
        return decode(bytes, out);
    };
    // This file has an ID field and a colour map, so cuts can fall inside those as well as in the
    // header and pixels.
    EXPECT_EQ(truncationsThatDecode(tga({2, 2, 1, 24, 0, {3, 2, 1, 6, 5, 4}, 2, 1}), decodes), std::vector<size_t>());
    EXPECT_EQ(truncationsThatDecode(tga({10, 3, 1, 24, 0, {0x81, 3, 2, 1, 0x00, 6, 5, 4}}), decodes),
              std::vector<size_t>());
}

} // namespace
