/*
 * Feeds PVR files built in memory, of versions 2 and 3, to the decoder and checks the format, the
 * level layout and the refusals. Files go either straight to one version's decoder or through the
 * common entry point, which accepts both. What the device supports is passed in as a value, so a
 * test can withhold one capability and see the same file refused. Expected level lengths follow
 * from block sizes, a minimum of 2 × 2 blocks and the bytes that are left.
 */
#include "engine/platform/PvrDecoder.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace image_fixtures;
using engine::DecodedImage;
using engine::TextureSupport;
using PixelFormat = engine::PixelFormat;

// Builds a version 3 pixel format: the channel letters fill the low four bytes, the first letter
// lowest, and `bits` fills the high four with each channel's width in the same order. "rgba" with
// 0x08080808 gives 0x0808080861626772. The parameter needs exactly four characters plus the
// terminator, so shorter names are padded, as in "rgb\0".
constexpr uint64_t v3Format(const char (&letters)[5], uint32_t bits)
{
    return uint64_t(uint8_t(letters[0])) | uint64_t(uint8_t(letters[1])) << 8 |
           uint64_t(uint8_t(letters[2])) << 16 | uint64_t(uint8_t(letters[3])) << 24 | uint64_t(bits) << 32;
}

const uint64_t V3_RGBA8888 = v3Format("rgba", 0x08080808);

// The baseline for refusal tests: with these flags on, a failure has to come from the file or from
// a flag the test turns off again.
TextureSupport everything()
{
    TextureSupport support;
    support.npot = support.pvrtc = support.etc1 = support.s3tc = support.atitc = support.bgra8888 = true;
    return support;
}

// Each byte holds its own index (modulo 256), so a value read from the output tells which payload
// offset it came from.
Bytes counting(size_t length)
{
    Bytes bytes(length);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<uint8_t>(i);
    return bytes;
}

// Calls the version 2 decoder directly, without the common entry point.
bool decodeV2(const Bytes& file, const TextureSupport& support, DecodedImage& out)
{
    return engine::decodePvrV2(file.data(), file.size(), support, out);
}

TEST(PvrDecoderTest, Version2KeepsLevelsUntilTheDataLengthIsUsed)
{
    // 4 × 4 RGBA8888 (64 bytes), then 2 × 2 counted as 2 × 2 blocks (16 bytes).
    const Bytes file = pvrV2(4, 4, 0x12, counting(80));
    DecodedImage out;
    ASSERT_TRUE(decodeV2(file, TextureSupport{}, out));
    EXPECT_EQ(out.renderFormat, PixelFormat::RGBA8888);
    // Version 2 files report no premultiply information; the version 3 test below expects the
    // opposite.
    EXPECT_FALSE(out.hasPremultiplyInfo);
    EXPECT_EQ(out.width, 4);
    EXPECT_EQ(out.height, 4);
    EXPECT_EQ(out.dataLength, 80);
    ASSERT_EQ(out.mipmapCount, 2);
    EXPECT_EQ(out.mipmaps[0].length, 64);
    // The first level takes 4 × 4 × 4 = 64 bytes, so the second must start there and use the
    // remaining 16 of the 80.
    EXPECT_EQ(out.mipmaps[1].address, out.data + 64);
    EXPECT_EQ(out.mipmaps[1].length, 16);
    EXPECT_EQ(out.data[0], 0);
    EXPECT_EQ(out.data[79], 79);
}

TEST(PvrDecoderTest, LevelsSmallerThanTwoByTwoBlocksAreCutWhereTheDataEnds)
{
    // A level counts at least 2 × 2 blocks, cut to what is left of the data; a
    // cut level is kept as long as it holds what its upload reads.
    struct Case {
        const char* name;
        Bytes file;
        std::vector<int> levels; // lengths; empty: refused
    };
    // In the 84-byte files the 1 × 1 level counts as 2 × 2 pixels, 16 bytes, but only 84 - 64 - 16
    // = 4 are left; that is the one pixel an upload reads, so it is kept. With 83 bytes only 3 are
    // left and the file is refused, while with 80 nothing is left and decoding ends after two
    // levels. The 4 × 1 image counts as 4 × 2, 32 bytes, cut to the 16 it needs.
    const Case cases[] = {
        {"v2 4 x 4 with its 2 x 2 and 1 x 1 levels", pvrV2(4, 4, 0x12, Bytes(84, 0)), {64, 16, 4}},
        {"v2 4 x 1", pvrV2(4, 1, 0x12, Bytes(16, 0)), {16}},
        {"v2 1 x 1 cut short", pvrV2(1, 1, 0x12, Bytes(3, 0)), {}},
        {"v3 4 x 4 with its 2 x 2 and 1 x 1 levels", pvrV3(0, V3_RGBA8888, 4, 4, 3, {}, Bytes(84, 0)), {64, 16, 4}},
        {"v3 4 x 1", pvrV3(0, V3_RGBA8888, 4, 1, 1, {}, Bytes(16, 0)), {16}},
        {"v3 levels past the data's end", pvrV3(0, V3_RGBA8888, 4, 4, 3, {}, Bytes(80, 0)), {64, 16}},
        {"v3 1 x 1 cut short", pvrV3(0, V3_RGBA8888, 4, 4, 3, {}, Bytes(83, 0)), {}},
        // PVRTC uploads read the 2 × 2 blocks whatever the level's size.
        {"v3 PVRTC level of 4 x 4", pvrV3(0, 2, 8, 8, 2, {}, Bytes(64, 0)), {32, 32}},
        {"v3 PVRTC level cut short", pvrV3(0, 2, 8, 8, 2, {}, Bytes(48, 0)), {}},
    };
    for (const Case& c : cases) {
        DecodedImage out;
        const bool decoded = engine::decodePvr(c.file.data(), c.file.size(), everything(), out);
        ASSERT_EQ(decoded, !c.levels.empty()) << c.name;
        if (!decoded)
            continue;
        std::vector<int> lengths;
        // The running sum of the lengths shows that the levels lie back to back, with no gap or
        // overlap.
        int offset = 0;
        for (int i = 0; i < out.mipmapCount; ++i) {
            EXPECT_EQ(out.mipmaps[i].address, out.data + offset) << c.name << ", level " << i;
            lengths.push_back(out.mipmaps[i].length);
            offset += out.mipmaps[i].length;
        }
        EXPECT_EQ(lengths, c.levels) << c.name;
    }
}

TEST(PvrDecoderTest, Version2MapsEveryPixelTypeWithItsLevelSize)
{
    struct Case {
        uint32_t pixelType;
        PixelFormat format;
        int width;
        int height;
        // Serves as both payload size and expected length: the data is used up after one level, so
        // a wrong size per pixel or block shows up as another length, another level count or a
        // refusal.
        int levelBytes;
    } cases[] = {
        {0x10, PixelFormat::RGBA4444, 4, 4, 32}, {0x11, PixelFormat::RGB5A1, 4, 4, 32},
        {0x12, PixelFormat::RGBA8888, 4, 4, 64}, {0x13, PixelFormat::RGB565, 4, 4, 32},
        {0x15, PixelFormat::RGB888, 4, 4, 48},   {0x16, PixelFormat::I8, 4, 4, 16},
        {0x17, PixelFormat::AI88, 4, 4, 32},     {0x1A, PixelFormat::BGRA8888, 4, 4, 64},
        {0x1B, PixelFormat::A8, 4, 4, 16},
        // PVRTC: 8-byte blocks of 8 × 4 (2 bits) or 4 × 4 pixels (4 bits), at least 2 × 2 blocks.
        {0x18, PixelFormat::PVRTC2A, 32, 8, 4 * 2 * 8}, {0x19, PixelFormat::PVRTC4A, 8, 8, 2 * 2 * 8},
        {0x19, PixelFormat::PVRTC4A, 4, 4, 2 * 2 * 8},
    };
    for (const Case& c : cases) {
        const Bytes file = pvrV2(c.width, c.height, c.pixelType, Bytes(c.levelBytes, 0));
        DecodedImage out;
        ASSERT_TRUE(decodeV2(file, everything(), out)) << std::hex << c.pixelType;
        EXPECT_EQ(out.renderFormat, c.format) << std::hex << c.pixelType;
        ASSERT_EQ(out.mipmapCount, 1) << std::hex << c.pixelType;
        EXPECT_EQ(out.mipmaps[0].length, c.levelBytes) << std::hex << c.pixelType;
    }
}

TEST(PvrDecoderTest, Version2FailsWithoutTheNeededSupport)
{
    struct Case {
        const char* name;
        Bytes file;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*withhold)(TextureSupport&);
    } cases[] = {
        {"PVRTC 4 bits", pvrV2(8, 8, 0x19, Bytes(32, 0)), [](TextureSupport& s) { s.pvrtc = false; }},
        {"PVRTC 2 bits", pvrV2(16, 8, 0x18, Bytes(32, 0)), [](TextureSupport& s) { s.pvrtc = false; }},
        {"BGRA8888", pvrV2(4, 4, 0x1A, Bytes(64, 0)), [](TextureSupport& s) { s.bgra8888 = false; }},
        {"sides not powers of two", pvrV2(3, 4, 0x12, Bytes(48, 0)), [](TextureSupport& s) { s.npot = false; }},
    };
    for (const Case& c : cases) {
        // Decoding with full support first proves the file is sound, so the second result can only
        // come from the withheld flag.
        DecodedImage supported;
        EXPECT_TRUE(decodeV2(c.file, everything(), supported)) << c.name;
        TextureSupport support = everything();
        c.withhold(support);
        DecodedImage out;
        EXPECT_FALSE(decodeV2(c.file, support, out)) << c.name;
    }
}

TEST(PvrDecoderTest, Version2RejectsUnknownTypesAndInconsistentSizes)
{
    Bytes claimsMore = pvrV2(4, 4, 0x12, Bytes(64, 0));
    // Offset 20 holds the data length in the version 2 header; it now claims 65 bytes where 64
    // follow.
    putLittleEndian32(claimsMore, 20, 65);
    Bytes wrongTag = pvrV2(4, 4, 0x12, Bytes(64, 0));
    // Byte 44 is the first character of the header's tag.
    wrongTag[44] = 'X';
    // In the cut case, 70 bytes leave 6 after the first level, too few for the 2 × 2 level, whose
    // upload reads 16.
    struct Case {
        const char* name;
        Bytes file;
    } cases[] = {
        {"unknown pixel type", pvrV2(4, 4, 0x14, Bytes(64, 0))},
        {"data length past the end", claimsMore},
        {"last level cut short", pvrV2(4, 4, 0x12, Bytes(70, 0))},
        // 1 × 1 levels count 2 × 2 pixels: 16 bytes each, so 272 bytes make 17 levels.
        {"seventeen levels", pvrV2(1, 1, 0x12, Bytes(17 * 16, 0))},
        {"zero width", pvrV2(0, 4, 0x12, Bytes(64, 0))},
        {"no tag", wrongTag},
    };
    for (const Case& c : cases) {
        DecodedImage out;
        EXPECT_FALSE(decodeV2(c.file, everything(), out)) << c.name;
    }
    // The other side of the limit: the same 1 × 1 image with one level fewer, 16 × 16 = 256 bytes,
    // must decode, which places the maximum at exactly 16 levels.
    DecodedImage sixteen;
    EXPECT_TRUE(decodeV2(pvrV2(1, 1, 0x12, Bytes(16 * 16, 0)), everything(), sixteen));
    EXPECT_EQ(sixteen.mipmapCount, 16);
}

TEST(PvrDecoderTest, Version3ReadsFlagsMetadataAndLevels)
{
    // The filler differs from the first pixel byte, which is 0, so a decoder that took metadata
    // for pixels would show 0xEE in `data[0]`.
    const Bytes metadata(8, 0xEE);
    const Bytes file = pvrV3(0x02, V3_RGBA8888, 4, 4, 2, metadata, counting(64 + 16));
    DecodedImage out;
    ASSERT_TRUE(engine::decodePvr(file.data(), file.size(), TextureSupport{}, out));
    EXPECT_EQ(out.renderFormat, PixelFormat::RGBA8888);
    EXPECT_TRUE(out.premultiplied);
    EXPECT_TRUE(out.hasPremultiplyInfo);
    // Counts the pixel data alone, 64 + 16, without the header or the 8 bytes of metadata.
    EXPECT_EQ(out.dataLength, 80);
    EXPECT_EQ(out.data[0], 0); // the metadata is skipped
    ASSERT_EQ(out.mipmapCount, 2);
    EXPECT_EQ(out.mipmaps[1].address, out.data + 64);
    EXPECT_EQ(out.mipmaps[1].length, 16);

    // Clearing the 0x02 flag is what turns `premultiplied` off; without this half, a decoder that
    // set it for each file would pass.
    DecodedImage straight;
    const Bytes plain = pvrV3(0, V3_RGBA8888, 4, 4, 1, {}, Bytes(64, 0));
    ASSERT_TRUE(engine::decodePvr(plain.data(), plain.size(), TextureSupport{}, straight));
    EXPECT_FALSE(straight.premultiplied);
}

TEST(PvrDecoderTest, Version3MapsEveryFormat)
{
    // Formats 0 to 3 are bare numbers with the high four bytes zero, whereas the others are built
    // from letters and widths. At 16 × 4, the 2-bit PVRTC formats have 2 × 1 blocks, raised to 2 ×
    // 2, or 32 bytes; the 4-bit ones have 4 × 1, raised to 4 × 2, or 64 bytes.
    struct Case {
        uint64_t pixelFormat;
        PixelFormat format;
        int width;
        int levelBytes;
    } cases[] = {
        {v3Format("bgra", 0x08080808), PixelFormat::BGRA8888, 4, 64},
        {v3Format("rgba", 0x08080808), PixelFormat::RGBA8888, 4, 64},
        {v3Format("rgba", 0x04040404), PixelFormat::RGBA4444, 4, 32},
        {v3Format("rgba", 0x01050505), PixelFormat::RGB5A1, 4, 32},
        {v3Format("rgb\0", 0x00050605), PixelFormat::RGB565, 4, 32},
        {v3Format("rgb\0", 0x00080808), PixelFormat::RGB888, 4, 48},
        {v3Format("a\0\0\0", 0x00000008), PixelFormat::A8, 4, 16},
        {v3Format("l\0\0\0", 0x00000008), PixelFormat::I8, 4, 16},
        {v3Format("la\0\0", 0x00000808), PixelFormat::AI88, 4, 32},
        {0, PixelFormat::PVRTC2, 16, 2 * 2 * 8},
        {1, PixelFormat::PVRTC2A, 16, 2 * 2 * 8},
        {2, PixelFormat::PVRTC4, 16, 4 * 2 * 8},
        {3, PixelFormat::PVRTC4A, 16, 4 * 2 * 8},
    };
    for (const Case& c : cases) {
        const Bytes file = pvrV3(0, c.pixelFormat, c.width, 4, 1, {}, Bytes(c.levelBytes, 0));
        DecodedImage out;
        ASSERT_TRUE(engine::decodePvrV3(file.data(), file.size(), everything(), out)) << std::hex << c.pixelFormat;
        EXPECT_EQ(out.renderFormat, c.format) << std::hex << c.pixelFormat;
        EXPECT_EQ(out.mipmaps[0].length, c.levelBytes) << std::hex << c.pixelFormat;
    }
}

TEST(PvrDecoderTest, Version3RejectsUnsupportedAndInconsistentFiles)
{
    TextureSupport noPvrtc = everything();
    noPvrtc.pvrtc = false;
    TextureSupport noBgra = everything();
    noBgra.bgra8888 = false;
    // Support is stored per case because the first two files are refused only for a missing
    // capability; the rest fail even with full support.
    struct Case {
        const char* name;
        Bytes file;
        TextureSupport support;
    } cases[] = {
        {"PVRTC without support", pvrV3(0, 3, 16, 4, 1, {}, Bytes(64, 0)), noPvrtc},
        {"BGRA without support", pvrV3(0, v3Format("bgra", 0x08080808), 4, 4, 1, {}, Bytes(64, 0)), noBgra},
        {"unknown format", pvrV3(0, v3Format("rgba", 0x05050505), 4, 4, 1, {}, Bytes(64, 0)), everything()},
        {"metadata past the end", pvrV3(0, V3_RGBA8888, 4, 4, 1, Bytes(8, 0), {}), everything()},
        {"seventeen levels", pvrV3(0, V3_RGBA8888, 1, 1, 17, {}, Bytes(17 * 16, 0)), everything()},
        {"level past the end", pvrV3(0, V3_RGBA8888, 4, 4, 2, {}, Bytes(64 + 8, 0)), everything()},
        {"zero height", pvrV3(0, V3_RGBA8888, 4, 0, 1, {}, Bytes(64, 0)), everything()},
    };
    // Index 3 is the "metadata past the end" case, so keep its position when adding cases. Offset
    // 48 holds the metadata size; it now says 9 while only 8 bytes follow the header.
    putLittleEndian32(cases[3].file, 48, 9);
    for (const Case& c : cases) {
        DecodedImage out;
        EXPECT_FALSE(engine::decodePvr(c.file.data(), c.file.size(), c.support, out)) << c.name;
    }
}

TEST(PvrDecoderTest, EveryTruncationFails)
{
    auto decode = [](const Bytes& bytes) {
        DecodedImage out;
        return engine::decodePvr(bytes.data(), bytes.size(), everything(), out);
    };
    // The version 2 header states the full 80 bytes, so any shorter file contradicts it and even a
    // cut between levels is refused.
    EXPECT_EQ(truncationsThatDecode(pvrV2(4, 4, 0x12, Bytes(80, 0)), decode), std::vector<size_t>());
    // Cut right after its first level, a version 3 file keeps that level alone.
    EXPECT_EQ(truncationsThatDecode(pvrV3(0x02, V3_RGBA8888, 4, 4, 2, Bytes(8, 0), Bytes(80, 0)), decode),
              std::vector<size_t>{52 + 8 + 64});
}

} // namespace
