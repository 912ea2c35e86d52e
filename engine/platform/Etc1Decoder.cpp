/*
 * Checks PKM headers and turns ETC1 blocks, 8 bytes for 4 x 4 pixels, into RGB888 or RGB565 rows.
 * decodePkm checks the file, allocates the image and passes the bytes after the header to
 * decodeEtc1Blocks, which supplies decodeBlock to make the texels and storePixel to write them.
 * Each texel is one of its block's two base colours plus a brightness step from MODIFIERS. The
 * 16-bit fields are read as big-endian, whatever the machine's own order.
 */
#include "engine/platform/Etc1Decoder.h"

#include "engine/base/Fail.h"
#include "engine/platform/BlockCompression.h"
#include "engine/platform/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

constexpr int BLOCK_BYTES = 8;

// Indexed by the table codeword, then by (index msb, index lsb).
const int MODIFIERS[8][4] = {
    {2, 8, -2, -8},       {5, 17, -5, -17},     {9, 29, -9, -29},     {13, 42, -13, -42},
    {18, 60, -18, -60},   {24, 80, -24, -80},   {33, 106, -33, -106}, {47, 183, -47, -183},
};

// Repeats the four bits in both halves, so 0 stays 0, 0xA becomes 0xAA and 15 reaches the full
// 255. The value must be below 16.
uint8_t expand4(uint32_t value)
{
    return static_cast<uint8_t>(value << 4 | value);
}

uint8_t clampChannel(int value)
{
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

// The base colours of the two sub-blocks.
void baseColors(const uint8_t* block, int base[2][3])
{
    // When set, each colour byte holds a 5-bit colour and a signed 3-bit difference; when clear,
    // two independent 4-bit colours.
    const bool differential = block[3] & 0x02;
    for (int c = 0; c < 3; ++c) {
        if (differential) {
            const int first = block[c] >> 3;
            int delta = block[c] & 0x07;
            // The three bits are two's complement, so 4 to 7 mean -4 to -1. A byte of 0x2E gives
            // first 5 and delta 6, read as -2, so second is 3.
            if (delta >= 4)
                delta -= 8;
            // The sum leaves 0-31 in a valid block; a damaged one is kept in 5 bits.
            const int second = (first + delta) & 0x1F;
            base[0][c] = expand5(first);
            base[1][c] = expand5(second);
        } else {
            base[0][c] = expand4(block[c] >> 4);
            base[1][c] = expand4(block[c] & 0x0F);
        }
    }
}

void decodeBlock(const uint8_t* block, BlockTexels texels)
{
    int base[2][3];
    baseColors(block, base);
    const bool flipped = block[3] & 0x01;
    // Byte 3 holds both table numbers above the two mode bits: 0xA7 gives tables 5 and 1, with the
    // differential and flipped bits set.
    const int tables[2] = {block[3] >> 5, block[3] >> 2 & 0x07};
    const uint32_t msbs = readBigEndian16(block + 4);
    const uint32_t lsbs = readBigEndian16(block + 6);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Index bits run down the columns.
            const int bit = x * 4 + y;
            // The two halves of the index sit at the same bit of separate words: x 1, y 2 uses bit
            // 6 of both. The high bit makes the step negative and the low bit picks the larger
            // one.
            const int index = (msbs >> bit & 1) << 1 | (lsbs >> bit & 1);
            // A flipped block is split into top and bottom halves, any other into left and right.
            const int subBlock = flipped ? (y >= 2) : (x >= 2);
            const int modifier = MODIFIERS[tables[subBlock]][index];
            uint8_t* texel = texels[y * 4 + x];
            // All three channels get the same step. The clamp matters near the ends: 250 + 17
            // would otherwise wrap to 11.
            for (int c = 0; c < 3; ++c)
                texel[c] = clampChannel(base[subBlock][c] + modifier);
            texel[3] = 255;
        }
    }
}

void storePixel(const uint8_t* rgba, uint8_t* out, int pixelSize)
{
    if (pixelSize == 3) {
        std::memcpy(out, rgba, 3);
        return;
    }
    // Keeps the top 5, 6 and 5 bits: 255, 128, 0 packs to 0xFC00 and is stored as 0x00, 0xFC.
    const uint32_t value = (rgba[0] >> 3) << 11 | (rgba[1] >> 2) << 5 | rgba[2] >> 3;
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
}

} // namespace

bool isPkmHeader(const unsigned char* bytes, ssize_t length)
{
    if (!bytes || length < PKM_HEADER_LENGTH || std::memcmp(bytes, "PKM 10", 6) != 0)
        return false;
    const uint32_t paddedWidth = readBigEndian16(bytes + 8);
    const uint32_t paddedHeight = readBigEndian16(bytes + 10);
    const uint32_t width = readBigEndian16(bytes + 12);
    const uint32_t height = readBigEndian16(bytes + 14);
    // The values are unsigned, so the order tests must come before the subtractions, which would
    // otherwise wrap. A width of 5 goes with a padded width of 8, but not with 12.
    return readBigEndian16(bytes + 6) == 0 && paddedWidth >= width && paddedWidth - width < 4 &&
           paddedHeight >= height && paddedHeight - height < 4;
}

bool decodeEtc1Blocks(const uint8_t* blocks, uint8_t* out, int width, int height, int pixelSize, int stride)
{
    if (pixelSize != 2 && pixelSize != 3)
        return false;
    decodeBlocks(blocks, BLOCK_BYTES, width, height, decodeBlock, [=](int x, int y, const uint8_t* texel) {
        // The row offset is computed in 64 bits because y times stride can pass the range of int.
        storePixel(texel, out + static_cast<int64_t>(y) * stride + x * pixelSize, pixelSize);
    });
    return true;
}

bool decodePkm(const unsigned char* bytes, ssize_t length, const TextureSupport& support, DecodedImage& out)
{
    if (!isPkmHeader(bytes, length))
        ENGINE_FAIL(false, "not a PKM file (%zd bytes)", length);
    if (support.etc1)
        ENGINE_FAIL(false, "compressed ETC1 upload is not supported");
    // These are the picture's own sides, not the padded ones, so the output carries no padding
    // columns or rows.
    const int width = static_cast<int>(readBigEndian16(bytes + 12));
    const int height = static_cast<int>(readBigEndian16(bytes + 14));
    if (!out.allocatePixels(width, height, 3, "pkm"))
        return false;
    if (blockLevelSize(width, height, BLOCK_BYTES) > length - PKM_HEADER_LENGTH)
        ENGINE_FAIL(false, "the blocks of %d x %d pixels pass the end of the file (%zd bytes)", width, height, length);
    out.renderFormat = PixelFormat::RGB888;
    return decodeEtc1Blocks(bytes + PKM_HEADER_LENGTH, out.data, width, height, 3, width * 3);
}

} // namespace engine
