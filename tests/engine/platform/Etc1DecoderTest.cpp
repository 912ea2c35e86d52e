/*
 * Feeds hand-built ETC1 blocks and PKM files to the decoder and compares chosen texels with values
 * worked out by hand. Two shared blocks, one per colour mode, go straight into the block decoder
 * and also make up the picture data of the PKM tests, so changing a byte in either shifts expected
 * values in several places. The PKM tests add the layers above: header checks, clipping of padded
 * blocks to the visible picture, and refusals.
 */
#include "engine/platform/Etc1Decoder.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace image_fixtures;
using engine::DecodedImage;
using engine::TextureSupport;
using PixelFormat = engine::PixelFormat;

using Rgb = std::vector<int>;

// Individual mode, side by side: left base (136, 136, 136) with table 0
// ({2, 8, -2, -8}), right base (68, 136, 136) with table 7 ({47, 183, ...}).
// Every texel takes index 0 except (1, 0), whose bit 1 × 4 + 0 gives index 1.
const Bytes INDIVIDUAL_BLOCK = {0x84, 0x88, 0x88, 0x1C, 0x00, 0x00, 0x00, 0x10};
// Differential mode, flipped: top base 5-bit (16, 16, 31), bottom (16 + 3,
// 16 - 4, 31); tables 1 and 2; every texel index 2 (minus the small modifier).
const Bytes DIFFERENTIAL_BLOCK = {0x83, 0x84, 0xF8, 0x2B, 0xFF, 0xFF, 0x00, 0x00};

// Rows must be packed without padding: with width 5, texel (4, 2) starts at byte (2 × 5 + 4) × 3 =
// 42.
Rgb pixel(const uint8_t* rgb, int width, int x, int y)
{
    const uint8_t* p = rgb + (y * width + x) * 3;
    return {p[0], p[1], p[2]};
}

TEST(Etc1DecoderTest, DecodesIndividualAndDifferentialBlocks)
{
    // One 4 × 4 block at 3 bytes a texel is 48 bytes, in rows of 12.
    uint8_t rgb[48];
    ASSERT_TRUE(engine::decodeEtc1Blocks(INDIVIDUAL_BLOCK.data(), rgb, 4, 4, 3, 12));
    EXPECT_EQ(pixel(rgb, 4, 0, 0), (Rgb{138, 138, 138}));
    EXPECT_EQ(pixel(rgb, 4, 1, 0), (Rgb{144, 144, 144}));
    EXPECT_EQ(pixel(rgb, 4, 0, 1), (Rgb{138, 138, 138}));
    // 68 + 47 and 136 + 47; the right half.
    EXPECT_EQ(pixel(rgb, 4, 2, 3), (Rgb{115, 183, 183}));

    ASSERT_TRUE(engine::decodeEtc1Blocks(DIFFERENTIAL_BLOCK.data(), rgb, 4, 4, 3, 12));
    // expand5(16) = 132, expand5(31) = 255, expand5(19) = 156, expand5(12) = 99.
    EXPECT_EQ(pixel(rgb, 4, 3, 1), (Rgb{127, 127, 250}));
    // Row 2 lies in the bottom half, where table 2 takes away 9: 156 - 9 = 147, 99 - 9 = 90, 255 -
    // 9 = 246. Row 1 above still used table 1, which takes away 5.
    EXPECT_EQ(pixel(rgb, 4, 0, 2), (Rgb{147, 90, 246}));
}

TEST(Etc1DecoderTest, ClampsChannels)
{
    // Table 7's largest modifier on both halves: 136 + 183 clamps to 255, 68 - 183 to 0.
    const Bytes block = {0x84, 0x88, 0x88, 0xFC, 0xFF, 0xFF, 0xFF, 0xFF};
    uint8_t rgb[48];
    ASSERT_TRUE(engine::decodeEtc1Blocks(block.data(), rgb, 4, 4, 3, 12));
    EXPECT_EQ(pixel(rgb, 4, 0, 0), (Rgb{0, 0, 0}));
    // With the high index bits cleared and the low ones kept, index 3 becomes index 1, so 183 is
    // added instead of subtracted.
    const Bytes positive = {0x84, 0x88, 0x88, 0xFC, 0x00, 0x00, 0xFF, 0xFF};
    ASSERT_TRUE(engine::decodeEtc1Blocks(positive.data(), rgb, 4, 4, 3, 12));
    EXPECT_EQ(pixel(rgb, 4, 0, 0), (Rgb{255, 255, 255}));
    // Clamping works per channel: red is 68 + 183 = 251 and fits, while green and blue reach 319
    // and stop at 255.
    EXPECT_EQ(pixel(rgb, 4, 3, 0), (Rgb{251, 255, 255}));
}

TEST(Etc1DecoderTest, WritesRgb565AndRejectsOtherPixelSizes)
{
    uint8_t out[32];
    ASSERT_TRUE(engine::decodeEtc1Blocks(INDIVIDUAL_BLOCK.data(), out, 4, 4, 2, 8));
    // (144, 144, 144): 18 << 11 | 36 << 5 | 18, little-endian.
    const uint32_t expected = 18 << 11 | 36 << 5 | 18;
    // Texel (1, 0) takes bytes 2 and 3. The value is 0x9492, so 0x92 comes first.
    EXPECT_EQ(out[2], expected & 0xFF);
    EXPECT_EQ(out[3], expected >> 8);
    // Four bytes a texel with rows of 16 would fill 64 bytes and `out` has 32, so the refusal must
    // come before any write.
    for (int size : {1, 4})
        EXPECT_FALSE(engine::decodeEtc1Blocks(INDIVIDUAL_BLOCK.data(), out, 4, 4, size, 16)) << size;
}

TEST(Etc1DecoderTest, RecognisesValidPkmHeadersOnly)
{
    Bytes wrongFormat = pkm(8, 4, 5, 4, {});
    putBigEndian16(wrongFormat, 6, 1);
    Bytes wrongVersion = pkm(8, 4, 5, 4, {});
    wrongVersion[4] = '2';
    struct Case {
        const char* name;
        Bytes header;
        bool valid;
    } cases[] = {
        {"no padding", pkm(4, 4, 4, 4, {}), true},
        {"padding of 3", pkm(8, 8, 5, 5, {}), true},
        {"padding of 4 across", pkm(8, 4, 4, 4, {}), false},
        {"padding of 4 down", pkm(4, 8, 4, 4, {}), false},
        {"padded smaller than the picture", pkm(4, 4, 5, 4, {}), false},
        {"format 1", wrongFormat, false},
        {"version 20", wrongVersion, false},
        {"15 bytes", truncated(pkm(4, 4, 4, 4, {}), 15), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::isPkmHeader(c.header.data(), c.header.size()), c.valid) << c.name;
}

TEST(Etc1DecoderTest, PkmDecodesToRgb888WithPartialBlocksClipped)
{
    // The padded 8 × 4 picture is two blocks, left then right. The visible 5 × 3 part takes four
    // columns from the first and a single column from the second.
    Bytes blocks = INDIVIDUAL_BLOCK;
    append(blocks, DIFFERENTIAL_BLOCK);
    const Bytes file = pkm(8, 4, 5, 3, blocks);
    DecodedImage out;
    ASSERT_TRUE(engine::decodePkm(file.data(), file.size(), TextureSupport{}, out));
    EXPECT_EQ(out.renderFormat, PixelFormat::RGB888);
    EXPECT_EQ(out.width, 5);
    EXPECT_EQ(out.height, 3);
    EXPECT_EQ(out.dataLength, 5 * 3 * 3);
    EXPECT_EQ(out.mipmapCount, 0);
    EXPECT_EQ(pixel(out.data, 5, 1, 0), (Rgb{144, 144, 144}));
    // Column 4 is column 0 of the second block, hence the same colour as its texel (0, 2) when
    // decoded alone.
    EXPECT_EQ(pixel(out.data, 5, 4, 2), (Rgb{147, 90, 246}));
}

TEST(Etc1DecoderTest, PkmFailsWithDriverSupportZeroSidesOrShortBlocks)
{
    Bytes blocks = INDIVIDUAL_BLOCK;
    append(blocks, DIFFERENTIAL_BLOCK);
    const Bytes file = pkm(8, 4, 5, 3, blocks);
    TextureSupport etc1;
    // The same file decodes when this flag is unset, so the flag alone causes the failure.
    etc1.etc1 = true;
    DecodedImage out;
    EXPECT_FALSE(engine::decodePkm(file.data(), file.size(), etc1, out));
    const Bytes empty = pkm(0, 0, 0, 0, {});
    DecodedImage none;
    EXPECT_FALSE(engine::decodePkm(empty.data(), empty.size(), TextureSupport{}, none));
    auto decode = [](const Bytes& bytes) {
        DecodedImage image;
        return engine::decodePkm(bytes.data(), bytes.size(), TextureSupport{}, image);
    };
    EXPECT_EQ(truncationsThatDecode(file, decode), std::vector<size_t>());
}

} // namespace
