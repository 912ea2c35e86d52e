/*
 * Turns a KTX file of ATITC blocks into a DecodedImage, either by copying the compressed levels or
 * by unpacking them to RGBA8888. decodeKtx checks the header, looks the GL format up in a table
 * and finds the first level, then hands over to keepCompressed or decodeToRgba depending on
 * support.atitc. Both walk the mipmap chain with sizes computed from the dimensions; the size
 * words stored between levels are stepped over, not read. Unpacking goes level by level, then
 * block by block, with colour and alpha decoded separately.
 */
#include "engine/platform/AtitcDecoder.h"

#include "engine/base/Fail.h"
#include "engine/platform/BlockCompression.h"
#include "engine/platform/ByteOrder.h"
#include "engine/platform/S3tcDecoder.h"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

constexpr ssize_t KTX_HEADER_LENGTH = 64;
// Every level is preceded by a 4-byte word holding its size.
constexpr int64_t LEVEL_SIZE_WORD = 4;

struct KtxFormat {
    uint32_t glInternalFormat;
    AtitcFormat format;
    PixelFormat pixelFormat;
    int blockBytes;
};

// blockBytes has to agree with the 8 or 16 chosen in decodeAtitcLevel: decodeToRgba checks bounds
// with this value, while the decoder steps through blocks with the other.
const KtxFormat KTX_FORMATS[] = {
    {0x8C92, AtitcFormat::RGB, PixelFormat::ATC_RGB, 8},
    {0x8C93, AtitcFormat::EXPLICIT_ALPHA, PixelFormat::ATC_EXPLICIT_ALPHA, 16},
    {0x87EE, AtitcFormat::INTERPOLATED_ALPHA, PixelFormat::ATC_INTERPOLATED_ALPHA, 16},
};

// The result points into the static table, so it stays valid; null means the format is not one of
// the three.
const KtxFormat* findFormat(uint32_t glInternalFormat)
{
    for (const KtxFormat& format : KTX_FORMATS)
        if (format.glInternalFormat == glInternalFormat)
            return &format;
    return nullptr;
}

// The first endpoint is 5:5:5 with its top bit choosing the mode, the second 5:6:5.
void decodeColorBlock(const uint8_t* block, BlockTexels texels)
{
    const uint32_t color0 = readLittleEndian16(block);
    uint8_t rgb1[3];
    expand565(readLittleEndian16(block + 2), rgb1);
    // The 0x1F masks also keep the mode bit out of red: 0xFC00 gives red 31, green 0, blue 0 with
    // the mode bit set.
    const uint8_t rgb0[3] = {expand5(color0 >> 10 & 0x1F), expand5(color0 >> 5 & 0x1F), expand5(color0 & 0x1F)};
    uint8_t palette[4][4];
    for (int c = 0; c < 3; ++c) {
        if (color0 & 0x8000) {
            palette[0][c] = 0;
            // Clamped because the difference can be negative: 200 and 100 give 200 - 25 = 175, but
            // 10 and 100 give -15, stored as 0.
            palette[1][c] = static_cast<uint8_t>(std::max(rgb0[c] - rgb1[c] / 4, 0));
            palette[2][c] = rgb0[c];
        } else {
            palette[0][c] = rgb0[c];
            palette[1][c] = blendThirds(rgb0[c], rgb1[c]);
            palette[2][c] = blendThirds(rgb1[c], rgb0[c]);
        }
        palette[3][c] = rgb1[c];
    }
    // With the mode bit set, index 0 is transparent black; in the other mode all four entries are
    // opaque.
    palette[0][3] = (color0 & 0x8000) ? 0 : 255;
    palette[1][3] = palette[2][3] = palette[3][3] = 255;
    applyColorIndices(readLittleEndian32(block + 4), palette, texels);
}

void decodeBlock(const uint8_t* block, AtitcFormat format, BlockTexels texels)
{
    if (format == AtitcFormat::RGB) {
        decodeColorBlock(block, texels);
        return;
    }
    uint8_t alpha[16];
    if (format == AtitcFormat::EXPLICIT_ALPHA)
        decodeExplicitAlpha(block, alpha);
    else
        decodeInterpolatedAlpha(block, alpha);
    // The first 8 bytes hold alpha and the last 8 colour. Alpha is stored after the colours so
    // that it replaces the palette's own alpha.
    decodeColorBlock(block + 8, texels);
    for (int i = 0; i < 16; ++i)
        texels[i][3] = alpha[i];
}

bool keepCompressed(const unsigned char* levels, int64_t available, int count, const KtxFormat& format,
                    DecodedImage& out)
{
    if (!out.copyPayload(levels, available, "ktx"))
        return false;
    out.renderFormat = format.pixelFormat;
    int64_t offset = 0;
    return forEachMipmapLevel(count, out.width, out.height, [&](int, int64_t w, int64_t h) {
        const int64_t size = blockLevelSize(w, h, format.blockBytes);
        if (!out.addMipmap(offset, size, "ktx"))
            return false;
        // The payload was copied whole, size words included, so offsets must skip them: an 8 x 8
        // RGB level takes 4 blocks of 8 bytes, and the next level starts at 36.
        offset += size + LEVEL_SIZE_WORD;
        return true;
    });
}

bool decodeToRgba(const unsigned char* levels, int64_t available, int count, const KtxFormat& format,
                  DecodedImage& out)
{
    const int width = out.width;
    const int height = out.height;
    if (!out.allocate(rgbaChainSize(count, width, height), "ktx"))
        return false;
    out.renderFormat = PixelFormat::RGBA8888;
    int64_t inOffset = 0;
    int64_t outOffset = 0;
    return forEachMipmapLevel(count, width, height, [&](int level, int64_t w, int64_t h) {
        const int64_t size = blockLevelSize(w, h, format.blockBytes);
        // This must come before decodeAtitcLevel, which is given no input length and cannot stop
        // at the end of the file.
        if (inOffset > available || size > available - inOffset)
            ENGINE_FAIL(false, "ktx mipmap level %d (%lld x %lld) passes the end of the file", level,
                        static_cast<long long>(w), static_cast<long long>(h));
        decodeAtitcLevel(levels + inOffset, out.data + outOffset, static_cast<int>(w), static_cast<int>(h),
                         format.format);
        if (!out.addMipmap(outOffset, w * h * 4, "ktx"))
            return false;
        inOffset += size + LEVEL_SIZE_WORD;
        outOffset += w * h * 4;
        return true;
    });
}

} // namespace

// The caller guarantees that `blocks` holds the complete level and that `rgba` has room for width
// * height * 4 bytes.
void decodeAtitcLevel(const uint8_t* blocks, uint8_t* rgba, int width, int height, AtitcFormat format)
{
    const int blockBytes = format == AtitcFormat::RGB ? 8 : 16;
    decodeBlocksToRgba(blocks, blockBytes, rgba, width, height,
                       [format](const uint8_t* block, BlockTexels texels) { decodeBlock(block, format, texels); });
}

bool decodeKtx(const unsigned char* bytes, ssize_t length, const TextureSupport& support, DecodedImage& out)
{
    // The length test also covers the header reads below, the last of which ends at byte 63.
    if (!bytes || length < KTX_HEADER_LENGTH || std::memcmp(bytes + 1, "KTX", 3) != 0)
        ENGINE_FAIL(false, "not a KTX file (%zd bytes)", length);
    const uint32_t internalFormat = readLittleEndian32(bytes + 28);
    const KtxFormat* format = findFormat(internalFormat);
    if (!format)
        ENGINE_FAIL(false, "unsupported internal format 0x%04X", internalFormat);
    const uint32_t width = readLittleEndian32(bytes + 36);
    const uint32_t height = readLittleEndian32(bytes + 40);
    const uint32_t levels = readLittleEndian32(bytes + 56);
    // Held in 64 bits so that a length near 4 GiB cannot wrap the sum for `start`.
    const int64_t keyValueBytes = readLittleEndian32(bytes + 60);
    if (!DecodedImage::checkSides(width, height, "ktx"))
        return false;
    if (levels > DecodedImage::MAX_MIPMAPS)
        ENGINE_FAIL(false, "%u mipmap levels, over %d", levels, DecodedImage::MAX_MIPMAPS);
    // Skips the first level's size word too: without key/value data the blocks begin at 64 + 0 + 4
    // = 68.
    const int64_t start = KTX_HEADER_LENGTH + keyValueBytes + LEVEL_SIZE_WORD;
    if (start >= length)
        ENGINE_FAIL(false, "the key/value data (%lld bytes) passes the end of the file (%zd bytes)",
                    static_cast<long long>(keyValueBytes), length);
    // Set before either helper runs, since both take the dimensions from `out`.
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    const int count = levels == 0 ? 1 : static_cast<int>(levels);
    if (support.atitc)
        return keepCompressed(bytes + start, length - start, count, *format, out);
    return decodeToRgba(bytes + start, length - start, count, *format, out);
}

} // namespace engine
