/*
 * Checks the decoding of ATITC blocks to RGBA, and of KTX files that hold such blocks, against
 * texels worked out by hand. Small builders make single colour blocks and a two-level file, and
 * texel() reads one pixel back from the result. The same kind of file is decoded with and without
 * driver support: without it the levels become RGBA pixels, with it the compressed blocks are
 * kept. Damaged files must be refused on both paths.
 */
#include "engine/platform/AtitcDecoder.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace image_fixtures;
using engine::AtitcFormat;
using engine::DecodedImage;
using engine::TextureSupport;
using PixelFormat = engine::PixelFormat;

using Rgba = std::vector<int>;

constexpr uint32_t ATC_RGB = 0x8C92;
constexpr uint32_t ATC_EXPLICIT = 0x8C93;
constexpr uint32_t ATC_INTERPOLATED = 0x87EE;

// 0xE4 is 11 10 01 00 in binary. Two bits per texel, lowest first, give the indices 0, 1, 2, 3, so
// each row shows the four palette entries from left to right.
const Bytes ASCENDING_INDICES = {0xE4, 0xE4, 0xE4, 0xE4};

// Builds 8 bytes: two little-endian colours, then the indices, one byte per row of four texels.
// `indices` must therefore hold four bytes.
Bytes colorBlock(uint32_t color0, uint32_t color1, const Bytes& indices)
{
    Bytes block(4, 0);
    putLittleEndian16(block, 0, color0);
    putLittleEndian16(block, 2, color1);
    append(block, indices);
    return block;
}

// Rows are tightly packed at 4 bytes a pixel: with width 4, texel (1, 2) starts at byte (2 * 4 +
// 1) * 4 = 36. `width` must be that of the level being read.
Rgba texel(const uint8_t* rgba, int width, int x, int y)
{
    const uint8_t* p = rgba + (y * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

TEST(AtitcDecoderTest, ColourBlocksFollowTheirModeBit)
{
    struct Case {
        const char* name;
        uint32_t color0; // 5:5:5, top bit = mode
        uint32_t color1; // 5:6:5
        // In mode 0 the entries run from color0 to color1 with two blends between. In mode 1 entry
        // 0 is transparent black, entry 1 is the darkened colour, and entries 2 and 3 are color0
        // and color1.
        Rgba palette[4];
    } cases[] = {
        {"mode 0", 0x7C00, 0x001F, {{255, 0, 0, 255}, {167, 0, 83, 255}, {83, 0, 167, 255}, {0, 0, 255, 255}}},
        // c0 - c1 / 4: 255 - 255 / 4 = 192 in red.
        {"mode 1", 0xFFFF, 0xF800, {{0, 0, 0, 0}, {192, 255, 255, 255}, {255, 255, 255, 255}, {255, 0, 0, 255}}},
        // Black minus a quarter of white stays at 0.
        {"mode 1 clamps", 0x8000, 0xFFFF, {{0, 0, 0, 0}, {0, 0, 0, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}}},
    };
    for (const Case& c : cases) {
        uint8_t rgba[64];
        // The temporary block lives until the call returns, so its data() pointer stays valid
        // throughout.
        engine::decodeAtitcLevel(colorBlock(c.color0, c.color1, ASCENDING_INDICES).data(), rgba, 4, 4,
                                 AtitcFormat::RGB);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(texel(rgba, 4, x, y), c.palette[x]) << c.name << " at " << x << "," << y;
    }
}

TEST(AtitcDecoderTest, AlphaBlocksComeBeforeTheColourBlock)
{
    // The low half of each byte comes first: 0x10 gives texel 0 alpha 0 and texel 1 alpha 17.
    Bytes explicitBlock = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE}; // texel i has alpha i × 17
    append(explicitBlock, colorBlock(0x7C00, 0x001F, ASCENDING_INDICES));
    // Bytes 0 and 1 are the alpha endpoints; the other six hold sixteen 3-bit indices, so the
    // lowest bit of byte 2 belongs to texel 0.
    Bytes interpolatedBlock = {255, 0, 0, 0, 0, 0, 0, 0}; // every index 0: alpha 255
    interpolatedBlock[2] = 0x01;                          // texel 0 takes index 1: alpha 0
    append(interpolatedBlock, colorBlock(0x7C00, 0x001F, ASCENDING_INDICES));

    uint8_t rgba[64];
    engine::decodeAtitcLevel(explicitBlock.data(), rgba, 4, 4, AtitcFormat::EXPLICIT_ALPHA);
    // Red survives at alpha 0: the colour is not multiplied by the alpha.
    EXPECT_EQ(texel(rgba, 4, 0, 0), (Rgba{255, 0, 0, 0}));
    EXPECT_EQ(texel(rgba, 4, 3, 3), (Rgba{0, 0, 255, 255}));
    // Texel (1, 2) is number 2 * 4 + 1 = 9, so its alpha is 153.
    EXPECT_EQ(texel(rgba, 4, 1, 2), (Rgba{167, 0, 83, 9 * 17}));

    engine::decodeAtitcLevel(interpolatedBlock.data(), rgba, 4, 4, AtitcFormat::INTERPOLATED_ALPHA);
    EXPECT_EQ(texel(rgba, 4, 0, 0), (Rgba{255, 0, 0, 0}));
    EXPECT_EQ(texel(rgba, 4, 1, 0), (Rgba{167, 0, 83, 255}));
}

// 4 × 4 then 2 × 2: one block each, red then blue.
Bytes twoLevelKtx(uint32_t format = ATC_RGB, const Bytes& keyValues = Bytes(8, 0x77))
{
    // The two alpha formats put 8 bytes of alpha before the colour, and 0xFF throughout reads as
    // opaque in both. The 2 × 2 level still takes a whole block. The key/value bytes keep the
    // levels from starting right behind the header, so a reader that does not skip them fails.
    const int blockBytes = format == ATC_RGB ? 8 : 16;
    Bytes first(blockBytes - 8, 0xFF);
    append(first, colorBlock(0x7C00, 0x7C00, {0, 0, 0, 0}));
    Bytes second(blockBytes - 8, 0xFF);
    append(second, colorBlock(0x001F, 0x001F, {0, 0, 0, 0}));
    return ktx(format, 4, 4, 2, keyValues, {first, second});
}

TEST(AtitcDecoderTest, KtxDecodesEachLevelToRgbaWithoutDriverSupport)
{
    for (uint32_t format : {ATC_RGB, ATC_EXPLICIT, ATC_INTERPOLATED}) {
        const Bytes file = twoLevelKtx(format);
        DecodedImage out;
        ASSERT_TRUE(engine::decodeKtx(file.data(), file.size(), TextureSupport{}, out)) << format;
        EXPECT_EQ(out.renderFormat, PixelFormat::RGBA8888);
        EXPECT_EQ(out.width, 4);
        EXPECT_EQ(out.height, 4);
        // 4 * 4 * 4 bytes for the first level and 2 * 2 * 4 for the second, with no gap between
        // them.
        EXPECT_EQ(out.dataLength, 64 + 16);
        ASSERT_EQ(out.mipmapCount, 2);
        EXPECT_EQ(out.mipmaps[1].address, out.data + 64);
        EXPECT_EQ(out.mipmaps[1].length, 16);
        EXPECT_EQ(texel(out.data, 4, 3, 3), (Rgba{255, 0, 0, 255}));
        EXPECT_EQ(texel(out.mipmaps[1].address, 2, 1, 1), (Rgba{0, 0, 255, 255}));
    }
}

TEST(AtitcDecoderTest, KtxKeepsTheLevelsWithDriverSupport)
{
    struct Case {
        uint32_t glFormat;
        PixelFormat format;
        int blockBytes;
    } cases[] = {
        {ATC_RGB, PixelFormat::ATC_RGB, 8},
        {ATC_EXPLICIT, PixelFormat::ATC_EXPLICIT_ALPHA, 16},
        {ATC_INTERPOLATED, PixelFormat::ATC_INTERPOLATED_ALPHA, 16},
    };
    TextureSupport support;
    support.atitc = true;
    for (const Case& c : cases) {
        const Bytes file = twoLevelKtx(c.glFormat);
        DecodedImage out;
        ASSERT_TRUE(engine::decodeKtx(file.data(), file.size(), support, out));
        EXPECT_EQ(out.renderFormat, c.format);
        // Everything from the first level on, the second level's size word included.
        EXPECT_EQ(out.dataLength, 2 * c.blockBytes + 4);
        ASSERT_EQ(out.mipmapCount, 2);
        EXPECT_EQ(out.mipmaps[0].address, out.data);
        EXPECT_EQ(out.mipmaps[0].length, c.blockBytes);
        // The size word stays between the levels: with 8-byte blocks the second level starts at
        // byte 12 of 20.
        EXPECT_EQ(out.mipmaps[1].address, out.data + c.blockBytes + 4);
        EXPECT_EQ(out.mipmaps[1].length, c.blockBytes);
    }
}

TEST(AtitcDecoderTest, KtxRejectsBadHeadersAndShortFiles)
{
    const Bytes block = colorBlock(0, 0, {0, 0, 0, 0});
    Bytes hugeKeyValues = twoLevelKtx();
    // Byte 60 of the header holds the length of the key/value data. Added to the 64-byte header in
    // 32 bits, this value would wrap round to 48 and look as if it fitted.
    putLittleEndian32(hugeKeyValues, 60, 0xFFFFFFF0u);
    // All seventeen blocks are really supplied, so that case has to fail on the level count and
    // not for want of data.
    struct Case {
        const char* name;
        Bytes file;
    } cases[] = {
        {"unknown internal format", ktx(0x8D64, 4, 4, 1, {}, {block})},
        {"seventeen levels", ktx(ATC_RGB, 4, 4, 17, {}, std::vector<Bytes>(17, block))},
        {"zero height", ktx(ATC_RGB, 4, 0, 1, {}, {block})},
        {"key/value bytes past the end", hugeKeyValues},
        {"second level missing", ktx(ATC_RGB, 4, 4, 2, {}, {block})},
    };
    for (bool hardware : {false, true}) {
        TextureSupport support;
        support.atitc = hardware;
        for (const Case& c : cases) {
            DecodedImage out;
            EXPECT_FALSE(engine::decodeKtx(c.file.data(), c.file.size(), support, out)) << c.name << hardware;
        }
        auto decode = [&support](const Bytes& bytes) {
            DecodedImage out;
            return engine::decodeKtx(bytes.data(), bytes.size(), support, out);
        };
        // An empty list means that no shortened copy of the file decodes.
        EXPECT_EQ(truncationsThatDecode(twoLevelKtx(), decode), std::vector<size_t>()) << hardware;
    }
}

} // namespace
