#include "engine/platform/TgaDecoder.h"

#include "engine/base/Fail.h"
#include "engine/platform/ByteOrder.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace engine {
namespace {


constexpr int TYPE_TRUE_COLOR = 2;
constexpr int TYPE_GREY = 3;
constexpr int TYPE_RUN_LENGTH_TRUE_COLOR = 10;
constexpr int DESCRIPTOR_TOP_ORIGIN = 0x20;
constexpr int DESCRIPTOR_ALPHA_BITS = 0x0F;
constexpr int RUN_PACKET = 0x80;

struct TgaHeader {
    int idLength;
    int colorMapType;
    int imageType;
    int64_t colorMapLength;
    int colorMapEntryBits;
    int width;
    int height;
    int bitDepth;
    int descriptor;
};

TgaHeader readHeader(const unsigned char* bytes)
{
    return {bytes[0],
            bytes[1],
            bytes[2],
            readLittleEndian16(bytes + 5),
            bytes[7],
            static_cast<int>(readLittleEndian16(bytes + 12)),
            static_cast<int>(readLittleEndian16(bytes + 14)),
            bytes[16],
            bytes[17]};
}

PixelFormat formatOf(const TgaHeader& header)
{
    if (header.imageType == TYPE_GREY)
        return header.bitDepth == 8 ? PixelFormat::I8 : PixelFormat::NONE;
    if (header.imageType != TYPE_TRUE_COLOR && header.imageType != TYPE_RUN_LENGTH_TRUE_COLOR)
        return PixelFormat::NONE;
    switch (header.bitDepth) {
    case 16: return PixelFormat::RGB5A1;
    case 24: return PixelFormat::RGB888;
    case 32: return PixelFormat::RGBA8888;
    default: return PixelFormat::NONE;
    }
}

// Where the pixels start: after the header, the ID field and the colour map.
int64_t pixelOffset(const TgaHeader& header)
{
    const int64_t colorMapBytes = header.colorMapType ? header.colorMapLength * ((header.colorMapEntryBits + 7) / 8) : 0;
    return TGA_HEADER_LENGTH + header.idLength + colorMapBytes;
}

// Expands the packets into `out`, stopping at the end of the picture.
bool readRunLength(const unsigned char* in, int64_t available, int bytesPerPixel, DecodedImage& out)
{
    const int64_t pixels = static_cast<int64_t>(out.width) * out.height;
    int64_t done = 0;
    int64_t offset = 0;
    while (done < pixels) {
        if (offset >= available)
            return false;
        const int packet = in[offset++];
        const int64_t count = std::min<int64_t>((packet & 0x7F) + 1, pixels - done);
        const bool run = packet & RUN_PACKET;
        const int64_t stored = run ? bytesPerPixel : count * bytesPerPixel;
        if (stored > available - offset)
            return false;
        for (int64_t i = 0; i < count; ++i)
            std::memcpy(out.data + (done + i) * bytesPerPixel, in + offset + (run ? 0 : i * bytesPerPixel),
                        bytesPerPixel);
        offset += stored;
        done += count;
    }
    return true;
}

void swapRedAndBlue(DecodedImage& out, int bytesPerPixel)
{
    for (int64_t i = 0; i < out.dataLength; i += bytesPerPixel)
        std::swap(out.data[i], out.data[i + 2]);
}

// TGA stores 16-bit pixels as little-endian A1 R5 G5 B5; RGB5A1 is a native
// 16-bit word R5 G5 B5 A1. The top bit is alpha only when the descriptor
// declares an alpha bit; otherwise the pixel is opaque.
void convertToRgb5a1(DecodedImage& out, bool hasAlphaBit)
{
    for (int64_t i = 0; i < out.dataLength; i += 2) {
        const uint32_t tga = readLittleEndian16(out.data + i);
        const uint32_t alpha = hasAlphaBit ? tga >> 15 : 1;
        const uint16_t rgba = static_cast<uint16_t>((tga & 0x7FFF) << 1 | alpha);
        std::memcpy(out.data + i, &rgba, 2);
    }
}

void reverseRows(DecodedImage& out, int bytesPerPixel)
{
    const int64_t rowBytes = static_cast<int64_t>(out.width) * bytesPerPixel;
    for (int top = 0, bottom = out.height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(out.data + top * rowBytes, out.data + (top + 1) * rowBytes, out.data + bottom * rowBytes);
}

} // namespace

bool decodeTga(const unsigned char* bytes, ssize_t length, DecodedImage& out)
{
    if (!bytes || length < TGA_HEADER_LENGTH)
        return false;
    const TgaHeader header = readHeader(bytes);
    const PixelFormat format = formatOf(header);
    if (format == PixelFormat::NONE)
        ENGINE_FAIL(false, "unsupported image type %d with %d bits", header.imageType, header.bitDepth);
    const int bytesPerPixel = header.bitDepth / 8;
    const int64_t offset = pixelOffset(header);
    if (offset > length || !out.allocatePixels(header.width, header.height, bytesPerPixel, "tga"))
        return false;
    const int64_t available = length - offset;
    if (header.imageType == TYPE_RUN_LENGTH_TRUE_COLOR) {
        if (!readRunLength(bytes + offset, available, bytesPerPixel, out))
            ENGINE_FAIL(false, "the run-length data ends before the %d x %d picture", out.width, out.height);
    } else if (available < out.dataLength) {
        ENGINE_FAIL(false, "the pixels (%lld bytes) end before the %d x %d picture", static_cast<long long>(available),
                    out.width, out.height);
    } else {
        std::memcpy(out.data, bytes + offset, out.dataLength);
    }
    if (bytesPerPixel >= 3)
        swapRedAndBlue(out, bytesPerPixel);
    if (bytesPerPixel == 2)
        convertToRgb5a1(out, header.descriptor & DESCRIPTOR_ALPHA_BITS);
    // NOTE: this is deliberately the reverse of what the bit means, so
    // top-origin files come out bottom row first; kept so that existing TGA
    // art keeps the orientation it was made for.
    if (header.descriptor & DESCRIPTOR_TOP_ORIGIN)
        reverseRows(out, bytesPerPixel);
    out.renderFormat = format;
    out.premultiplied = false;
    return true;
}

} // namespace engine
