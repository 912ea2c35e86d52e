/*
 * Turns PVR files of header version 2 or 3 into one copy of their payload and a table of mipmap
 * levels; compressed blocks are kept as they are. decodePvr tries version 2, clears the output and
 * then tries version 3. Each version's decoder checks the header against the driver's support,
 * maps the pixel type to a PixelFormat and hands readLevels a function that sizes a level and one
 * that says when to stop. readLevels then walks the payload, halving the sides from level to
 * level.
 */
#include "engine/platform/PvrDecoder.h"

#include "engine/base/Fail.h"
#include "engine/platform/ByteOrder.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace engine {
namespace {


constexpr uint32_t V3_PREMULTIPLIED_FLAG = 0x02;

// Version 2 pixel types that hold PVRTC blocks, and the BGRA one.
constexpr uint32_t V2_PVRTC_2BPP = 0x18;
constexpr uint32_t V2_PVRTC_4BPP = 0x19;
constexpr uint32_t V2_BGRA8888 = 0x1A;

// A version 3 pixel format: channel letters in the low word, bits per
// channel in the high word, both as stored little-endian.
constexpr uint64_t v3Format(const char (&letters)[5], uint32_t bits)
{
    // The first letter lands in the lowest byte: "rgba" with 0x04040404 gives 0x0404040461626772.
    // Shorter names are filled with zeros, since the parameter takes exactly five characters
    // including the terminator.
    return uint64_t(uint8_t(letters[0])) | uint64_t(uint8_t(letters[1])) << 8 |
           uint64_t(uint8_t(letters[2])) << 16 | uint64_t(uint8_t(letters[3])) << 24 | uint64_t(bits) << 32;
}

// The PVRTC formats of version 3 are the plain numbers 0 to 3.
constexpr uint64_t V3_PVRTC_2BPP_RGB = 0;
constexpr uint64_t V3_PVRTC_2BPP_RGBA = 1;
constexpr uint64_t V3_PVRTC_4BPP_RGB = 2;
constexpr uint64_t V3_PVRTC_4BPP_RGBA = 3;
constexpr uint64_t V3_BGRA8888 = v3Format("bgra", 0x08080808);

// Keyed by the low byte of the header's flags word. Both PVRTC types map to the variants with
// alpha, and a type without an entry, such as 0x14, is rejected.
const std::map<uint32_t, PixelFormat> pvrV2FormatMap = {
    {0x10, PixelFormat::RGBA4444}, {0x11, PixelFormat::RGB5A1},   {0x12, PixelFormat::RGBA8888},
    {0x13, PixelFormat::RGB565},   {0x15, PixelFormat::RGB888},   {0x16, PixelFormat::I8},
    {0x17, PixelFormat::AI88},     {0x18, PixelFormat::PVRTC2A},  {0x19, PixelFormat::PVRTC4A},
    {0x1A, PixelFormat::BGRA8888}, {0x1B, PixelFormat::A8},
};

// The PVRTC numbers have a zero high word and the channel formats a non-zero one, so the two kinds
// of key cannot collide.
const std::map<uint64_t, PixelFormat> pvrV3FormatMap = {
    {v3Format("bgra", 0x08080808), PixelFormat::BGRA8888}, {v3Format("rgba", 0x08080808), PixelFormat::RGBA8888},
    {v3Format("rgba", 0x04040404), PixelFormat::RGBA4444}, {v3Format("rgba", 0x01050505), PixelFormat::RGB5A1},
    {v3Format("rgb\0", 0x00050605), PixelFormat::RGB565},  {v3Format("rgb\0", 0x00080808), PixelFormat::RGB888},
    {v3Format("a\0\0\0", 0x00000008), PixelFormat::A8},    {v3Format("l\0\0\0", 0x00000008), PixelFormat::I8},
    {v3Format("la\0\0", 0x00000808), PixelFormat::AI88},   {V3_PVRTC_2BPP_RGB, PixelFormat::PVRTC2},
    {V3_PVRTC_2BPP_RGBA, PixelFormat::PVRTC2A},           {V3_PVRTC_4BPP_RGB, PixelFormat::PVRTC4},
    {V3_PVRTC_4BPP_RGBA, PixelFormat::PVRTC4A},
};

// How a level is cut into blocks: bytes a block covers in pixels, and the
// block counts across and down.
struct LevelBlocks {
    int64_t blockSize;
    int64_t across;
    int64_t down;
};

LevelBlocks pvrtcBlocks(bool twoBitsPerPixel, int64_t width, int64_t height)
{
    // A block is 8 x 4 pixels at two bits or 4 x 4 at four, which makes 8 bytes either way. The
    // divisions give 0 for sides smaller than a block; levelSize raises that to 2.
    return twoBitsPerPixel ? LevelBlocks{32, width / 8, height / 4} : LevelBlocks{16, width / 4, height / 4};
}

// Level size in bytes as the file lays it out; each way counts at least two blocks.
int64_t levelSize(const LevelBlocks& blocks, int bitsPerPixel)
{
    // A 16 x 16 level at four bits has 4 x 4 blocks of 8 bytes, 128 in all. A 4 x 4 level has one
    // block but counts as 2 x 2, so it takes 32 bytes.
    return std::max<int64_t>(blocks.across, 2) * std::max<int64_t>(blocks.down, 2) *
           (blocks.blockSize * bitsPerPixel / 8);
}

// A level's size in the file, and the bytes its upload reads: PVRTC always
// reads the two-by-two blocks, other formats only the level's own pixels.
struct LevelSizes {
    int64_t laidOut;
    int64_t read;
};

LevelSizes pixelLevel(int64_t width, int64_t height, int bitsPerPixel)
{
    // The minimum of two applies to single pixels here: a 1 x 1 RGBA8888 level is laid out as 2 *
    // 2 * 4 = 16 bytes, while its upload reads 4.
    return {levelSize(LevelBlocks{1, width, height}, bitsPerPixel), width * height * bitsPerPixel / 8};
}

LevelSizes pvrtcLevel(bool twoBitsPerPixel, int64_t width, int64_t height, int bitsPerPixel)
{
    const int64_t size = levelSize(pvrtcBlocks(twoBitsPerPixel, width, height), bitsPerPixel);
    return {size, size};
}

bool isPowerOfTwo(uint32_t n)
{
    // Zero needs its own test, because the bit trick alone would accept it.
    return n != 0 && (n & (n - 1)) == 0;
}

// Copies the payload and records `sizesOfLevel(width, height)` levels until
// `done(level)` or the first `levelBytes` are used up. A level is cut to what
// is left of them, and fails the read only when its upload would read past it.
template <typename SizesOfLevel, typename Done>
bool readLevels(const unsigned char* payload, int64_t payloadLength, int64_t levelBytes, DecodedImage& out,
                const char* decoder, SizesOfLevel sizesOfLevel, Done done)
{
    // The whole payload is copied once, before the loop; the levels are recorded as offsets into
    // that copy.
    if (!out.copyPayload(payload, payloadLength, decoder))
        return false;
    int64_t width = out.width;
    int64_t height = out.height;
    int64_t offset = 0;
    // With no level bytes the loop does not run, and the read succeeds without a level.
    for (int level = 0; offset < levelBytes && !done(level); ++level) {
        LevelSizes sizes{};
        if (!sizesOfLevel(width, height, sizes))
            return false;
        // Lets a file end with a short last level. A 4 x 4 RGBA8888 chain of 84 bytes gives levels
        // of 64, 16 and 4 bytes: the last is laid out as 16, but only 4 are left, which is all its
        // upload reads.
        const int64_t size = std::min(sizes.laidOut, levelBytes - offset);
        if (size < sizes.read)
            ENGINE_FAIL(false, "%s mipmap level %d holds %lld bytes, its upload reads %lld", decoder, level,
                        static_cast<long long>(size), static_cast<long long>(sizes.read));
        if (!out.addMipmap(offset, size, decoder))
            return false;
        offset += size;
        // Sides stop at 1, so 8 x 2 goes on as 4 x 1, 2 x 1 and 1 x 1.
        width = std::max<int64_t>(width >> 1, 1);
        height = std::max<int64_t>(height >> 1, 1);
    }
    return true;
}

} // namespace

bool decodePvrV2(const unsigned char* bytes, ssize_t length, const TextureSupport& support, DecodedImage& out)
{
    if (!bytes || length < PVR_HEADER_LENGTH || std::memcmp(bytes + 44, "PVR!", 4) != 0)
        return false;
    out.hasPremultiplyInfo = false;
    const uint32_t height = readLittleEndian32(bytes + 4);
    const uint32_t width = readLittleEndian32(bytes + 8);
    const uint32_t pixelType = readLittleEndian32(bytes + 16) & 0xFF;
    // Held as a signed 64-bit number so that the full 32-bit range survives and compares correctly
    // with the signed file length below.
    const int64_t levelBytes = readLittleEndian32(bytes + 20);
    if (!support.npot && (!isPowerOfTwo(width) || !isPowerOfTwo(height)))
        ENGINE_FAIL(false, "%u x %u is not a power of two", width, height);
    if ((pixelType == V2_PVRTC_2BPP || pixelType == V2_PVRTC_4BPP) && !support.pvrtc)
        ENGINE_FAIL(false, "PVRTC is not supported");
    auto mapped = pvrV2FormatMap.find(pixelType);
    // Null both for a pixel type missing from the map and for a format missing from the GL table,
    // so one test covers the two.
    const PixelFormatInfo* info = mapped != pvrV2FormatMap.end() ? findPixelFormatInfo(mapped->second) : nullptr;
    if (!info)
        ENGINE_FAIL(false, "unsupported pixel type 0x%02X", pixelType);
    if (!DecodedImage::checkSides(width, height, "pvr"))
        return false;
    // readLevels trusts levelBytes to lie within the payload, so this bound must hold before the
    // call. A smaller value is accepted; the bytes after it are copied but belong to no level.
    if (levelBytes > length - PVR_HEADER_LENGTH)
        ENGINE_FAIL(false, "the header's data length (%lld bytes) passes the end of the file (%zd bytes)",
                    static_cast<long long>(levelBytes), length);
    out.renderFormat = mapped->second;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    return readLevels(
        bytes + PVR_HEADER_LENGTH, length - PVR_HEADER_LENGTH, levelBytes, out, "pvr",
        [&](int64_t w, int64_t h, LevelSizes& sizes) {
            if (pixelType == V2_BGRA8888 && !support.bgra8888)
                ENGINE_FAIL(false, "BGRA8888 is not supported");
            const bool pvrtc = pixelType == V2_PVRTC_2BPP || pixelType == V2_PVRTC_4BPP;
            sizes = pvrtc ? pvrtcLevel(pixelType == V2_PVRTC_2BPP, w, h, info->bitsPerPixel)
                          : pixelLevel(w, h, info->bitsPerPixel);
            return true;
        },
        [](int) { return false; });
}

bool decodePvrV3(const unsigned char* bytes, ssize_t length, const TextureSupport& support, DecodedImage& out)
{
    if (!bytes || length < PVR_HEADER_LENGTH || readBigEndian32(bytes) != PVR_V3_VERSION)
        return false;
    const uint32_t flags = readLittleEndian32(bytes + 4);
    const uint64_t pixelFormat = readLittleEndian64(bytes + 8);
    const uint32_t height = readLittleEndian32(bytes + 24);
    const uint32_t width = readLittleEndian32(bytes + 28);
    const uint32_t levels = readLittleEndian32(bytes + 44);
    const int64_t metadataLength = readLittleEndian32(bytes + 48);
    // Holds for the plain numbers 0 to 3 only, as a channel format's bits put it far above them.
    const bool pvrtc = pixelFormat <= V3_PVRTC_4BPP_RGBA;
    if (pvrtc && !support.pvrtc)
        ENGINE_FAIL(false, "PVRTC is not supported");
    auto mapped = pvrV3FormatMap.find(pixelFormat);
    const PixelFormatInfo* info = mapped != pvrV3FormatMap.end() ? findPixelFormatInfo(mapped->second) : nullptr;
    if (!info)
        ENGINE_FAIL(false, "unsupported pixel format 0x%016llX", static_cast<unsigned long long>(pixelFormat));
    if (!DecodedImage::checkSides(width, height, "pvr"))
        return false;
    // Keeps payloadLength below from going negative, and the level count within the mipmap table
    // and the range of int.
    if (metadataLength > length - PVR_HEADER_LENGTH || levels > DecodedImage::MAX_MIPMAPS)
        ENGINE_FAIL(false, "unusable metadata length %lld or %u mipmap levels", static_cast<long long>(metadataLength),
                    levels);
    out.renderFormat = mapped->second;
    out.premultiplied = flags & V3_PREMULTIPLIED_FLAG;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    // This header gives a level count instead of a data length, so the payload is everything after
    // the metadata and the count ends the walk.
    const int64_t payloadLength = length - PVR_HEADER_LENGTH - metadataLength;
    return readLevels(
        bytes + PVR_HEADER_LENGTH + metadataLength, payloadLength, payloadLength, out, "pvr",
        [&](int64_t w, int64_t h, LevelSizes& sizes) {
            if (pixelFormat == V3_BGRA8888 && !support.bgra8888)
                ENGINE_FAIL(false, "BGRA8888 is not supported");
            const bool twoBits = pixelFormat == V3_PVRTC_2BPP_RGB || pixelFormat == V3_PVRTC_2BPP_RGBA;
            sizes = pvrtc ? pvrtcLevel(twoBits, w, h, info->bitsPerPixel) : pixelLevel(w, h, info->bitsPerPixel);
            return true;
        },
        [levels](int level) { return level >= static_cast<int>(levels); });
}

bool decodePvr(const unsigned char* bytes, ssize_t length, const TextureSupport& support, DecodedImage& out)
{
    if (decodePvrV2(bytes, length, support, out))
        return true;
    // A version 2 attempt can fail after it has changed the premultiply information, the sizes or
    // the levels, and version 3 must not inherit them.
    out.reset();
    return decodePvrV3(bytes, length, support, out);
}

} // namespace engine
