/*
 * Validates a DDS header, then delivers its S3TC levels in one of two ways, chosen by the driver
 * flags. Either the payload is copied as stored, or each level is decoded block by block into
 * RGBA8888. Both paths walk the mipmap chain with running offsets and read the size from the
 * output image, so decodeDds fills in width and height before calling them. In software, a block's
 * colours become a four-entry palette picked from by index, and the two 16-byte formats then
 * overwrite the alpha.
 */
#include "engine/platform/S3tcDecoder.h"

#include "engine/base/Fail.h"
#include "engine/platform/ByteOrder.h"

#include <cstring>

namespace engine {
namespace {

constexpr ssize_t DDS_HEADER_LENGTH = 128;

void setColor(uint8_t color[4], const uint8_t rgb[3], uint8_t alpha)
{
    std::memcpy(color, rgb, 3);
    color[3] = alpha;
}

// A colour block (8 bytes). Only DXT1 has the three-colour mode, chosen when
// the first endpoint is not greater than the second.
void decodeColorBlock(const uint8_t* block, bool threeColorMode, BlockTexels texels)
{
    // The raw 16-bit values are kept because their order selects the palette mode; the expanded
    // channels could not be compared in their place.
    const uint32_t color0 = readLittleEndian16(block);
    const uint32_t color1 = readLittleEndian16(block + 2);
    uint8_t rgb0[3];
    uint8_t rgb1[3];
    expand565(color0, rgb0);
    expand565(color1, rgb1);
    uint8_t palette[4][4];
    setColor(palette[0], rgb0, 255);
    setColor(palette[1], rgb1, 255);
    if (threeColorMode && color0 <= color1) {
        for (int c = 0; c < 3; ++c)
            palette[2][c] = static_cast<uint8_t>((rgb0[c] + rgb1[c]) / 2);
        palette[2][3] = 255;
        // In this mode index 3 means transparent black, so the alpha byte is cleared too.
        std::memset(palette[3], 0, 4);
    } else {
        for (int c = 0; c < 3; ++c) {
            // The first argument weighs double, so entry 2 lies nearer the first endpoint and
            // entry 3 nearer the second. Channels 255 and 0 give 167 and 83.
            palette[2][c] = blendThirds(rgb0[c], rgb1[c]);
            palette[3][c] = blendThirds(rgb1[c], rgb0[c]);
        }
        palette[2][3] = palette[3][3] = 255;
    }
    applyColorIndices(readLittleEndian32(block + 4), palette, texels);
}

// DXT1 blocks are colour only. The other two formats put 8 bytes of alpha before the 8 bytes of
// colour.
void decodeBlock(const uint8_t* block, S3tcFormat format, BlockTexels texels)
{
    if (format == S3tcFormat::DXT1) {
        decodeColorBlock(block, true, texels);
        return;
    }
    uint8_t alpha[16];
    if (format == S3tcFormat::DXT3)
        decodeExplicitAlpha(block, alpha);
    else
        decodeInterpolatedAlpha(block, alpha);
    // Colour goes first because it writes all four bytes of each texel with alpha 255; the loop
    // below then puts the real alpha in place.
    decodeColorBlock(block + 8, false, texels);
    for (int i = 0; i < 16; ++i)
        texels[i][3] = alpha[i];
}

int blockBytesOf(S3tcFormat format)
{
    return format == S3tcFormat::DXT1 ? 8 : 16;
}

// Both outputs are left untouched when the code is unknown. The pixel format set here is the
// compressed one, which decodeDds replaces when it decodes in software.
bool formatOfCode(const unsigned char* code, S3tcFormat& format, PixelFormat& pixelFormat)
{
    if (std::memcmp(code, "DXT1", 4) == 0) {
        format = S3tcFormat::DXT1;
        pixelFormat = PixelFormat::S3TC_DXT1;
    } else if (std::memcmp(code, "DXT3", 4) == 0) {
        format = S3tcFormat::DXT3;
        pixelFormat = PixelFormat::S3TC_DXT3;
    } else if (std::memcmp(code, "DXT5", 4) == 0) {
        format = S3tcFormat::DXT5;
        pixelFormat = PixelFormat::S3TC_DXT5;
    } else {
        return false;
    }
    return true;
}

// Keeps the payload as it is, one mipmap entry per level.
bool keepCompressed(const unsigned char* payload, int64_t payloadLength, int levels, S3tcFormat format,
                    DecodedImage& out)
{
    if (!out.copyPayload(payload, payloadLength, "dds"))
        return false;
    // Offsets count from the start of the payload, as the file header is not copied.
    int64_t offset = 0;
    return forEachMipmapLevel(levels, out.width, out.height, [&](int, int64_t w, int64_t h) {
        const int64_t size = blockLevelSize(w, h, blockBytesOf(format));
        if (!out.addMipmap(offset, size, "dds"))
            return false;
        offset += size;
        return true;
    });
}

// Decodes every level to RGBA8888, one after another in `data`.
bool decodeToRgba(const unsigned char* payload, int64_t payloadLength, int levels, S3tcFormat format,
                  DecodedImage& out)
{
    const int width = out.width;
    const int height = out.height;
    if (!out.allocate(rgbaChainSize(levels, width, height), "dds"))
        return false;
    // Input and output advance at different rates: a 4 x 4 DXT1 level reads 8 bytes and writes 64.
    int64_t inOffset = 0;
    int64_t outOffset = 0;
    return forEachMipmapLevel(levels, width, height, [&](int level, int64_t w, int64_t h) {
        const int64_t size = blockLevelSize(w, h, blockBytesOf(format));
        // This must precede the decoding, because decodeS3tcLevel receives no input length and
        // cannot check it.
        if (size > payloadLength - inOffset)
            ENGINE_FAIL(false, "dds mipmap level %d (%lld x %lld) passes the end of the file", level,
                        static_cast<long long>(w), static_cast<long long>(h));
        decodeS3tcLevel(payload + inOffset, out.data + outOffset, static_cast<int>(w), static_cast<int>(h), format);
        if (!out.addMipmap(outOffset, w * h * 4, "dds"))
            return false;
        inOffset += size;
        outOffset += w * h * 4;
        return true;
    });
}

} // namespace

void expand565(uint32_t color, uint8_t rgb[3])
{
    // Green has six bits, so its top two fill the gap: 63 becomes 252 | 3 = 255, and 32 becomes
    // 130.
    const uint32_t green = color >> 5 & 0x3F;
    rgb[0] = expand5(color >> 11 & 0x1F);
    rgb[1] = static_cast<uint8_t>(green << 2 | green >> 4);
    rgb[2] = expand5(color & 0x1F);
}

void decodeExplicitAlpha(const uint8_t* block, uint8_t alpha[16])
{
    // Texel 0 is the lowest four bits. Multiplying by 17 spreads 0 to 15 over the full byte: 8
    // gives 136 and 15 gives 255.
    const uint64_t bits = readLittleEndian64(block);
    for (int i = 0; i < 16; ++i)
        alpha[i] = static_cast<uint8_t>((bits >> (4 * i) & 0xF) * 17);
}

void decodeInterpolatedAlpha(const uint8_t* block, uint8_t alpha[16])
{
    const int alpha0 = block[0];
    const int alpha1 = block[1];
    uint8_t palette[8] = {static_cast<uint8_t>(alpha0), static_cast<uint8_t>(alpha1)};
    // The endpoint order picks the palette. With 255 and 0, six blends run from 218 down to 36;
    // equal endpoints take the other branch.
    if (alpha0 > alpha1) {
        for (int k = 1; k <= 6; ++k)
            palette[k + 1] = static_cast<uint8_t>(((7 - k) * alpha0 + k * alpha1) / 7);
    } else {
        // Four blends leave room for exact 0 and 255 in the last two entries. Endpoints 0 and 255
        // blend to 51, 102, 153 and 204.
        for (int k = 1; k <= 4; ++k)
            palette[k + 1] = static_cast<uint8_t>(((5 - k) * alpha0 + k * alpha1) / 5);
        palette[6] = 0;
        palette[7] = 255;
    }
    uint64_t indices = 0;
    // Going from byte 7 down to byte 2 leaves byte 2 lowest, so texel 0 owns the lowest three of
    // the 48 bits.
    for (int i = 7; i >= 2; --i)
        indices = indices << 8 | block[i];
    for (int i = 0; i < 16; ++i)
        alpha[i] = palette[indices >> (3 * i) & 7];
}

void applyColorIndices(uint32_t indices, const uint8_t palette[4][4], BlockTexels texels)
{
    for (int i = 0; i < 16; ++i)
        std::memcpy(texels[i], palette[indices >> (2 * i) & 3], 4);
}

// The caller must supply enough blocks for the level and width * height * 4 bytes of output.
void decodeS3tcLevel(const uint8_t* blocks, uint8_t* rgba, int width, int height, S3tcFormat format)
{
    decodeBlocksToRgba(blocks, blockBytesOf(format), rgba, width, height,
                       [format](const uint8_t* block, BlockTexels texels) { decodeBlock(block, format, texels); });
}

bool decodeDds(const unsigned char* bytes, ssize_t length, const TextureSupport& support, DecodedImage& out)
{
    if (!bytes || length < DDS_HEADER_LENGTH || std::memcmp(bytes, "DDS", 3) != 0)
        ENGINE_FAIL(false, "not a DDS file (%zd bytes)", length);
    S3tcFormat format;
    if (!formatOfCode(bytes + 84, format, out.renderFormat))
        ENGINE_FAIL(false, "unsupported four-character code '%.4s'", reinterpret_cast<const char*>(bytes + 84));
    const uint32_t height = readLittleEndian32(bytes + 12);
    const uint32_t width = readLittleEndian32(bytes + 16);
    const uint32_t levels = readLittleEndian32(bytes + 28);
    // Sides and level count are checked while still unsigned, before they are narrowed to int.
    if (!DecodedImage::checkSides(width, height, "dds"))
        return false;
    if (levels > DecodedImage::MAX_MIPMAPS)
        ENGINE_FAIL(false, "%u mipmap levels, over %d", levels, DecodedImage::MAX_MIPMAPS);
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    const int count = levels == 0 ? 1 : static_cast<int>(levels);
    const unsigned char* payload = bytes + DDS_HEADER_LENGTH;
    const int64_t payloadLength = length - DDS_HEADER_LENGTH;
    if (support.s3tc)
        return keepCompressed(payload, payloadLength, count, format, out);
    out.renderFormat = PixelFormat::RGBA8888;
    return decodeToRgba(payload, payloadLength, count, format, out);
}

} // namespace engine
