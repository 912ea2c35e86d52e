/*
 * Builds S3TC blocks and DDS files byte by byte and checks the pixels that come out. The first
 * tests decode single levels through decodeLevel, one rule at a time: endpoint colours, palettes,
 * alpha and clipping. The later ones pass whole files to decodeDds, which either expands each
 * level to RGBA or hands the blocks on when the driver takes them, so header and length checks are
 * run on both paths.
 */
#include "engine/platform/S3tcDecoder.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace image_fixtures;
using engine::DecodedImage;
using engine::S3tcFormat;
using engine::TextureSupport;
using PixelFormat = engine::PixelFormat;

using Rgba = std::vector<int>;

// Indices 0, 1, 2, 3 across every row.
const Bytes ASCENDING_INDICES = {0xE4, 0xE4, 0xE4, 0xE4};

// Lays out the 8 bytes of a colour block: two little-endian 565 endpoints, then one index byte per
// row. Each index takes two bits, lowest first, so 0xE4 (binary 11 10 01 00) reads as 0, 1, 2, 3
// from left to right. The order of the endpoints matters, as DXT1 picks its palette by it.
Bytes colorBlock(uint32_t color0, uint32_t color1, const Bytes& indices)
{
    Bytes block(4, 0);
    putLittleEndian16(block, 0, color0);
    putLittleEndian16(block, 2, color1);
    append(block, indices);
    return block;
}

// The width serves as the row stride, so it must be the width the level was decoded with.
Rgba texel(const Bytes& rgba, int width, int x, int y)
{
    const uint8_t* p = rgba.data() + (y * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

Bytes decodeLevel(const Bytes& blocks, int width, int height, S3tcFormat format)
{
    // The filler makes a texel that was never written show up as 205 in each channel instead of as
    // a believable zero.
    Bytes rgba(width * height * 4, 0xCD);
    engine::decodeS3tcLevel(blocks.data(), rgba.data(), width, height, format);
    return rgba;
}

TEST(S3tcDecoderTest, ExpandsEndpointsByBitReplication)
{
    // The top bits of a channel are repeated below it, so full stays 255. Half red in 0x8000 is 16
    // of 31: 16 × 8 = 128, plus 16 / 4 = 4, gives 132. In 0x0020 green is 1 of 63, which gives 4
    // with nothing to repeat.
    struct Case {
        uint32_t color;
        Rgba rgb;
    } cases[] = {
        {0xF800, {255, 0, 0}}, {0x07E0, {0, 255, 0}}, {0x001F, {0, 0, 255}},
        {0x8000, {132, 0, 0}}, {0x0020, {0, 4, 0}},   {0x0010, {0, 0, 132}},
    };
    for (const Case& c : cases) {
        uint8_t rgb[3];
        engine::expand565(c.color, rgb);
        EXPECT_EQ(Rgba(rgb, rgb + 3), c.rgb) << std::hex << c.color;
    }
}

TEST(S3tcDecoderTest, Dxt1UsesFourColoursOrThreeAndTransparentBlack)
{
    // A first endpoint greater than the second gives four opaque colours. Otherwise entry 2 is the
    // midpoint, (0 + 255) / 2 = 127, and entry 3 is transparent black. Equal endpoints belong to
    // this second kind, which the last row pins down.
    struct Case {
        const char* name;
        uint32_t color0;
        uint32_t color1;
        Rgba palette[4];
    } cases[] = {
        // Thirds: (2 × 255 + 0) × 21 / 64 = 167 and 255 × 21 / 64 = 83.
        {"four colours", 0xF800, 0x001F, {{255, 0, 0, 255}, {0, 0, 255, 255}, {167, 0, 83, 255}, {83, 0, 167, 255}}},
        {"three colours", 0x001F, 0xF800, {{0, 0, 255, 255}, {255, 0, 0, 255}, {127, 0, 127, 255}, {0, 0, 0, 0}}},
        {"equal endpoints", 0x07E0, 0x07E0, {{0, 255, 0, 255}, {0, 255, 0, 255}, {0, 255, 0, 255}, {0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        const Bytes rgba = decodeLevel(colorBlock(c.color0, c.color1, ASCENDING_INDICES), 4, 4, S3tcFormat::DXT1);
        // With ascending indices column x shows palette entry x, so each row of the block covers
        // the whole palette.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(texel(rgba, 4, x, y), c.palette[x]) << c.name << " at " << x << "," << y;
    }
}

TEST(S3tcDecoderTest, Dxt3TakesFourBitAlphaAndAlwaysFourColours)
{
    Bytes block = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE}; // texel i has alpha i
    // These endpoints are in the order that means three colours in DXT1. Entry 3 must still come
    // out as the mix 167, 0, 83 and not as black.
    append(block, colorBlock(0x001F, 0xF800, ASCENDING_INDICES));
    const Bytes rgba = decodeLevel(block, 4, 4, S3tcFormat::DXT3);
    // The low half of each byte comes first, so 0x10 holds texels 0 and 1. Multiplying by 17
    // spreads 0 to 15 over 0 to 255.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(rgba[i * 4 + 3], i * 17) << i;
    EXPECT_EQ(texel(rgba, 4, 3, 0), (Rgba{167, 0, 83, 3 * 17}));
    EXPECT_EQ(texel(rgba, 4, 2, 3), (Rgba{83, 0, 167, 14 * 17}));
}

TEST(S3tcDecoderTest, Dxt5InterpolatesAlphaBySeventhsOrFifths)
{
    // With alpha0 greater than alpha1, six values lie between them: entry 2 is 6 × 255 / 7 = 218
    // and entry 7 is 255 / 7 = 36. Otherwise four values lie between, entry 2 being 255 / 5 = 51,
    // and entries 6 and 7 are fixed at 0 and 255.
    struct Case {
        const char* name;
        uint8_t alpha0;
        uint8_t alpha1;
        int palette[8];
    } cases[] = {
        {"sevenths", 255, 0, {255, 0, 218, 182, 145, 109, 72, 36}},
        {"fifths", 0, 255, {0, 255, 51, 102, 153, 204, 0, 255}},
    };
    for (const Case& c : cases) {
        // Texel i takes palette entry i % 8.
        uint64_t indices = 0;
        // Sixteen 3-bit indices fill 48 bits, written below as six bytes, lowest first. The cast
        // has to come before the shift, because the last index moves up by 45 bits.
        for (int i = 0; i < 16; ++i)
            indices |= uint64_t(i % 8) << (3 * i);
        Bytes block = {c.alpha0, c.alpha1};
        for (int i = 0; i < 6; ++i)
            block.push_back(static_cast<uint8_t>(indices >> (8 * i)));
        // White at both ends keeps the colour constant, so alpha alone varies.
        append(block, colorBlock(0xFFFF, 0xFFFF, {0, 0, 0, 0}));
        const Bytes rgba = decodeLevel(block, 4, 4, S3tcFormat::DXT5);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(rgba[i * 4 + 3], c.palette[i % 8]) << c.name << " texel " << i;
        EXPECT_EQ(texel(rgba, 4, 0, 0), (Rgba{255, 255, 255, c.palette[0]}));
    }
}

TEST(S3tcDecoderTest, ClipsBlocksAtTheEdgeOfSmallLevels)
{
    // Two blocks across: red, then blue; a 5 × 3 picture keeps one column of the second.
    Bytes blocks = colorBlock(0xF800, 0xF800, {0, 0, 0, 0});
    append(blocks, colorBlock(0x001F, 0x001F, {0, 0, 0, 0}));
    // The picture takes 60 bytes. A decoder that wrote the fourth row of a block would land in the
    // 4 spare bytes behind it.
    Bytes rgba(5 * 3 * 4 + 4, 0xCD);
    engine::decodeS3tcLevel(blocks.data(), rgba.data(), 5, 3, S3tcFormat::DXT1);
    EXPECT_EQ(texel(rgba, 5, 3, 2), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(texel(rgba, 5, 4, 0), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(texel(rgba, 5, 4, 2), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(Bytes(rgba.end() - 4, rgba.end()), Bytes(4, 0xCD)); // nothing written past the level
}

// A 5 × 3 DXT1 file with three levels: 2 blocks, then 1, then 1.
Bytes threeLevelDds()
{
    // Each level has its own colour, so a wrong offset shows: red and blue for 5 × 3, green for 2
    // × 1, white for 1 × 1. A level smaller than a block still takes a whole one.
    Bytes payload = colorBlock(0xF800, 0xF800, {0, 0, 0, 0});
    append(payload, colorBlock(0x001F, 0x001F, {0, 0, 0, 0}));
    append(payload, colorBlock(0x07E0, 0x07E0, {0, 0, 0, 0}));
    append(payload, colorBlock(0xFFFF, 0xFFFF, {0, 0, 0, 0}));
    return dds(5, 3, 3, "DXT1", payload);
}

TEST(S3tcDecoderTest, DdsDecodesEveryLevelToRgbaWithoutDriverSupport)
{
    DecodedImage out;
    ASSERT_TRUE(engine::decodeDds(threeLevelDds().data(), threeLevelDds().size(), TextureSupport{}, out));
    EXPECT_EQ(out.renderFormat, PixelFormat::RGBA8888);
    EXPECT_EQ(out.width, 5);
    EXPECT_EQ(out.height, 3);
    ASSERT_EQ(out.mipmapCount, 3);
    EXPECT_EQ(out.dataLength, 5 * 3 * 4 + 2 * 1 * 4 + 1 * 1 * 4);
    // Each side halves, rounded down but not below 1: 5 × 3, 2 × 1, 1 × 1. At 4 bytes a pixel that
    // is 60, 8 and 4 bytes, laid end to end.
    const int offsets[3] = {0, 60, 68};
    const int lengths[3] = {60, 8, 4};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(out.mipmaps[i].address, out.data + offsets[i]) << i;
        EXPECT_EQ(out.mipmaps[i].length, lengths[i]) << i;
    }
    EXPECT_EQ(Bytes(out.data + 60, out.data + 64), (Bytes{0, 255, 0, 255}));
    EXPECT_EQ(Bytes(out.data + 68, out.data + 72), (Bytes{255, 255, 255, 255}));
}

TEST(S3tcDecoderTest, DdsKeepsThePayloadWithDriverSupport)
{
    struct Case {
        const char* code;
        PixelFormat format;
        int blockBytes;
    } cases[] = {
        {"DXT1", PixelFormat::S3TC_DXT1, 8},
        {"DXT3", PixelFormat::S3TC_DXT3, 16},
        {"DXT5", PixelFormat::S3TC_DXT5, 16},
    };
    TextureSupport support;
    support.s3tc = true;
    for (const Case& c : cases) {
        const Bytes payload(c.blockBytes * 2 + c.blockBytes * 2, 0x5A); // 8 × 4: 2 blocks, then 4 × 2: 1, 2 × 1: 1
        const Bytes file = dds(8, 4, 3, c.code, payload);
        DecodedImage out;
        ASSERT_TRUE(engine::decodeDds(file.data(), file.size(), support, out)) << c.code;
        EXPECT_EQ(out.renderFormat, c.format);
        EXPECT_EQ(out.dataLength, static_cast<int>(payload.size()));
        ASSERT_EQ(out.mipmapCount, 3);
        // Offsets here count stored blocks and not pixels: DXT1 levels begin at bytes 0, 16 and
        // 24, the other two formats at 0, 32 and 48.
        EXPECT_EQ(out.mipmaps[0].length, 2 * c.blockBytes);
        EXPECT_EQ(out.mipmaps[1].address, out.data + 2 * c.blockBytes);
        EXPECT_EQ(out.mipmaps[1].length, c.blockBytes);
        EXPECT_EQ(out.mipmaps[2].address, out.data + 3 * c.blockBytes);
    }
}

TEST(S3tcDecoderTest, DdsLevelCountZeroMeansOneLevel)
{
    const Bytes file = dds(4, 4, 0, "DXT1", colorBlock(0xF800, 0xF800, {0, 0, 0, 0}));
    // Both the expanding and the pass-through path have to read a count of zero as one.
    for (bool hardware : {false, true}) {
        TextureSupport support;
        support.s3tc = hardware;
        DecodedImage out;
        ASSERT_TRUE(engine::decodeDds(file.data(), file.size(), support, out));
        EXPECT_EQ(out.mipmapCount, 1);
    }
}

TEST(S3tcDecoderTest, DdsRejectsBadHeadersAndShortFiles)
{
    const Bytes block = colorBlock(0xF800, 0xF800, {0, 0, 0, 0});
    // Some rows carry enough data on purpose. Seventeen levels come with 17 blocks, so the count
    // itself must be refused, while the 8 × 8 file has exactly the 4 blocks of its first level and
    // none for the second.
    struct Case {
        const char* name;
        Bytes file;
    } cases[] = {
        {"unknown code", dds(4, 4, 1, "DXT2", Bytes(16, 0))},
        {"seventeen levels", dds(4, 4, 17, "DXT1", Bytes(17 * 8, 0))},
        {"zero width", dds(0, 4, 1, "DXT1", block)},
        {"huge side", dds(1 << 20, 4, 1, "DXT1", block)},
        {"second level missing", dds(8, 8, 2, "DXT1", Bytes(4 * 8, 0))},
        {"no payload", dds(4, 4, 1, "DXT1", {})},
    };
    for (bool hardware : {false, true}) {
        TextureSupport support;
        support.s3tc = hardware;
        for (const Case& c : cases) {
            DecodedImage out;
            EXPECT_FALSE(engine::decodeDds(c.file.data(), c.file.size(), support, out)) << c.name << hardware;
        }
        // Each attempt gets a fresh image. The empty list expected below means that no truncation
        // of the file was accepted.
        auto decode = [&support](const Bytes& bytes) {
            DecodedImage out;
            return engine::decodeDds(bytes.data(), bytes.size(), support, out);
        };
        EXPECT_EQ(truncationsThatDecode(threeLevelDds(), decode), std::vector<size_t>()) << hardware;
    }
}

} // namespace
