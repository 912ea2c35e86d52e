/*
 * Converts pixels by pairing a reader, which expands one source pixel to four 8-bit channels, with
 * a writer, which packs them into the target layout. convert picks the reader from the source
 * format, convertFrom picks the writer from the target, and the convertPixels instance for that
 * pair loops over the data into a malloc buffer. A Result with null data means that nothing was
 * converted, and convertDataToFormat answers it by handing the input back under its own format.
 */
#include "engine/render/PixelFormatConverter.h"

#include "engine/base/Fail.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace engine::PixelFormatConverter {
namespace {

using Format = Texture2D::PixelFormat;

// Each channel holds 0 to 255 in an unsigned int, so the shifts and the weighted sum below need no
// casts and cannot overflow.
struct Rgba {
    unsigned int r, g, b, a;
};

// Readers: how a source pixel expands to four channels.
struct ReadI8 {
    static constexpr int BYTES = 1;
    // Read by convertFrom, which refuses an A8 target when this is false.
    static constexpr bool HAS_ALPHA = false;
    static Rgba read(const unsigned char* p) { return {p[0], p[0], p[0], 255}; }
};

struct ReadAI88 {
    static constexpr int BYTES = 2;
    static constexpr bool HAS_ALPHA = true;
    static Rgba read(const unsigned char* p) { return {p[0], p[0], p[0], p[1]}; }
};

struct ReadRGB888 {
    static constexpr int BYTES = 3;
    static constexpr bool HAS_ALPHA = false;
    static Rgba read(const unsigned char* p) { return {p[0], p[1], p[2], 255}; }
};

struct ReadRGBA8888 {
    static constexpr int BYTES = 4;
    static constexpr bool HAS_ALPHA = true;
    static Rgba read(const unsigned char* p) { return {p[0], p[1], p[2], p[3]}; }
};

unsigned char luminance(const Rgba& c)
{
    // The weights add up to 1000 and the 500 rounds to nearest: pure green gives (149685 + 500) /
    // 1000 = 150, where plain truncation would give 149. A grey pixel of value v keeps it exactly.
    return static_cast<unsigned char>((299 * c.r + 587 * c.g + 114 * c.b + 500) / 1000);
}

void writeWord(unsigned char* p, unsigned int word)
{
    const auto value = static_cast<std::uint16_t>(word);
    // memcpy stores the word in the host's byte order at any address, while a direct 16-bit store
    // would need p to be aligned.
    std::memcpy(p, &value, sizeof value);
}

// Writers: how four channels pack into a target pixel.
struct WriteRGBA8888 {
    static constexpr int BYTES = 4;
    static void write(unsigned char* p, const Rgba& c)
    {
        p[0] = static_cast<unsigned char>(c.r);
        p[1] = static_cast<unsigned char>(c.g);
        p[2] = static_cast<unsigned char>(c.b);
        p[3] = static_cast<unsigned char>(c.a);
    }
};

struct WriteRGB888 {
    static constexpr int BYTES = 3;
    static void write(unsigned char* p, const Rgba& c)
    {
        p[0] = static_cast<unsigned char>(c.r);
        p[1] = static_cast<unsigned char>(c.g);
        p[2] = static_cast<unsigned char>(c.b);
    }
};

struct WriteRGB565 {
    static constexpr int BYTES = 2;
    // Drops the low 3, 2 and 3 bits of red, green and blue: 255, 128, 0 packs as 31 << 11 | 32 <<
    // 5 | 0 = 0xFC00.
    static void write(unsigned char* p, const Rgba& c) { writeWord(p, (c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3); }
};

struct WriteRGBA4444 {
    static constexpr int BYTES = 2;
    static void write(unsigned char* p, const Rgba& c)
    {
        // Keeps the top four bits of each channel, so 0x12, 0x34, 0x56, 0x78 packs as 0x1357.
        writeWord(p, (c.r >> 4) << 12 | (c.g >> 4) << 8 | (c.b >> 4) << 4 | c.a >> 4);
    }
};

struct WriteRGB5A1 {
    static constexpr int BYTES = 2;
    static void write(unsigned char* p, const Rgba& c)
    {
        // Alpha shrinks to its top bit: 128 and above become 1, lower values 0.
        writeWord(p, (c.r >> 3) << 11 | (c.g >> 3) << 6 | (c.b >> 3) << 1 | c.a >> 7);
    }
};

struct WriteAI88 {
    static constexpr int BYTES = 2;
    static void write(unsigned char* p, const Rgba& c)
    {
        p[0] = luminance(c);
        p[1] = static_cast<unsigned char>(c.a);
    }
};

struct WriteI8 {
    static constexpr int BYTES = 1;
    static void write(unsigned char* p, const Rgba& c) { p[0] = luminance(c); }
};

struct WriteA8 {
    static constexpr int BYTES = 1;
    static void write(unsigned char* p, const Rgba& c) { p[0] = static_cast<unsigned char>(c.a); }
};

struct Result {
    unsigned char* data;
    int length;
};

template <class Reader, class Writer>
Result convertPixels(const unsigned char* data, int dataLength)
{
    // Integer division gives whole pixels: 10 bytes of RGB888 are 3 pixels. A length below one
    // pixel, or a negative one, gives 0 or less and is refused next.
    const int pixels = dataLength / Reader::BYTES;
    // The output must stay addressable by the int length it is reported with.
    if (pixels <= 0 || pixels > INT_MAX / Writer::BYTES)
        return {nullptr, 0};
    // The output can be larger than the input, four times for I8 to RGBA8888, which is why the
    // limit is checked before this multiplication.
    const int length = pixels * Writer::BYTES;
    auto* out = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(length)));
    if (!out)
        ENGINE_FAIL(Result{}, "cannot allocate %d bytes for %d pixels; they stay unconverted", length, pixels);
    for (int i = 0; i < pixels; ++i)
        Writer::write(out + i * Writer::BYTES, Reader::read(data + i * Reader::BYTES));
    return {out, length};
}

template <class Reader>
Result convertFrom(const unsigned char* data, int dataLength, Format to)
{
    switch (to) {
    case Format::RGBA8888: return convertPixels<Reader, WriteRGBA8888>(data, dataLength);
    case Format::RGB888: return convertPixels<Reader, WriteRGB888>(data, dataLength);
    case Format::RGB565: return convertPixels<Reader, WriteRGB565>(data, dataLength);
    case Format::RGBA4444: return convertPixels<Reader, WriteRGBA4444>(data, dataLength);
    case Format::RGB5A1: return convertPixels<Reader, WriteRGB5A1>(data, dataLength);
    case Format::AI88: return convertPixels<Reader, WriteAI88>(data, dataLength);
    case Format::I8: return convertPixels<Reader, WriteI8>(data, dataLength);
    case Format::A8:
        // An alpha-only target of a source without alpha would be a blank texture.
        if constexpr (Reader::HAS_ALPHA)
            return convertPixels<Reader, WriteA8>(data, dataLength);
        return {nullptr, 0};
    default: return {nullptr, 0};
    }
}

Result convert(const unsigned char* data, int dataLength, Format from, Format to)
{
    // Without this test, equal formats such as RGBA8888 on both sides would find a reader and a
    // writer and be copied for nothing.
    if (from == to)
        return {nullptr, 0};
    switch (from) {
    case Format::I8: return convertFrom<ReadI8>(data, dataLength, to);
    case Format::AI88: return convertFrom<ReadAI88>(data, dataLength, to);
    case Format::RGB888: return convertFrom<ReadRGB888>(data, dataLength, to);
    case Format::RGBA8888: return convertFrom<ReadRGBA8888>(data, dataLength, to);
    default: return {nullptr, 0};
    }
}

} // namespace

Format convertDataToFormat(const unsigned char* data, int dataLength, Format from, Format to,
                           unsigned char** outData, int* outLength)
{
    // The null test comes first because the readers dereference data unchecked.
    const Result result = data ? convert(data, dataLength, from, to) : Result{nullptr, 0};
    if (!result.data) {
        // NOTE: handing the input back lets the caller upload it as it is; the
        // caller never frees it because it compares the pointers.
        *outData = const_cast<unsigned char*>(data);
        *outLength = dataLength;
        return from;
    }
    *outData = result.data;
    *outLength = result.length;
    return to;
}

} // namespace engine::PixelFormatConverter
