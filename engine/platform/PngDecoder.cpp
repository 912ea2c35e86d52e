/*
 * Decodes a PNG held in memory into 8-bit rows that follow each other without padding. decodePng
 * checks the signature, creates libpng's structs inside a PngRead and calls readPng, which sets
 * the jump target and then reads the header, requests conversions, allocates rows and reads
 * pixels, in that order. An error raised by libpng on the way goes through logAndJump back into
 * readPng, which returns false; PngRead's destructor then releases libpng's state in decodePng's
 * frame.
 */
#include "engine/platform/PngDecoder.h"

#include "engine/base/Log.h"

#include <png.h>

#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

constexpr size_t SIGNATURE_LENGTH = 8;

struct MemorySource {
    const unsigned char* bytes;
    size_t length;
    size_t offset;
};

// Everything libpng's long jump may leave behind lives here, in the caller's
// frame, so that the frame that calls setjmp holds nothing with a destructor.
struct PngRead {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Owns only the array of row pointers; the rows themselves lie in the output's pixel buffer.
    png_bytep* rows = nullptr;

    ~PngRead()
    {
        // Works after a partial set-up too: libpng ignores a null png, and free ignores null rows.
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        std::free(rows);
    }
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count)
{
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    // Compares with what is left instead of adding count to offset, so the sum cannot overflow;
    // offset stays at or below length. png_error does not return, so the copy below is not
    // reached.
    if (count > source->length - source->offset)
        png_error(png, "pngReaderCallback failed");
    std::memcpy(out, source->bytes + source->offset, count);
    source->offset += count;
}

void logAndJump(png_structp png, png_const_charp message)
{
    log("png: %s", message);
    // libpng requires its error handler not to return.
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

void requestEightBitSamples(png_structp png, png_infop info)
{
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (bitDepth == 16)
        png_set_strip_16(png);
    if (bitDepth < 8)
        png_set_packing(png);
    // Must follow the requests above: only then do colour type and row bytes describe the
    // converted pixels. A palette image with transparency, 100 pixels wide, now reports RGBA and
    // 400 bytes a row.
    png_read_update_info(png, info);
}

PixelFormat formatOfColorType(int colorType)
{
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY: return PixelFormat::I8;
    case PNG_COLOR_TYPE_RGB: return PixelFormat::RGB888;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return PixelFormat::AI88;
    case PNG_COLOR_TYPE_RGB_ALPHA: return PixelFormat::RGBA8888;
    default: return PixelFormat::NONE;
    }
}

bool allocateRows(PngRead& read, DecodedImage& out)
{
    const png_uint_32 width = png_get_image_width(read.png, read.info);
    const png_uint_32 height = png_get_image_height(read.png, read.info);
    const size_t rowBytes = png_get_rowbytes(read.png, read.info);
    if (!DecodedImage::checkSides(width, height, "png") ||
        !out.allocate(static_cast<int64_t>(rowBytes) * height, "png"))
        return false;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    read.rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (!read.rows)
        return false;
    // With 300 bytes a row, row 2 starts at byte 600.
    for (png_uint_32 row = 0; row < height; ++row)
        read.rows[row] = out.data + row * rowBytes;
    return true;
}

// Holds no object with a destructor: libpng leaves it by a long jump.
bool readPng(PngRead& read, MemorySource& source, DecodedImage& out)
{
    // Has to come before the first libpng call in this function, since an error in any of them
    // lands here.
    if (setjmp(png_jmpbuf(read.png)))
        return false;
    png_set_read_fn(read.png, &source, readFromMemory);
    png_read_info(read.png, read.info);
    requestEightBitSamples(read.png, read.info);
    out.renderFormat = formatOfColorType(png_get_color_type(read.png, read.info));
    if (out.renderFormat == PixelFormat::NONE || !allocateRows(read, out))
        return false;
    png_read_image(read.png, read.rows);
    return true;
}

} // namespace

bool decodePng(const unsigned char* bytes, ssize_t length, DecodedImage& out)
{
    // The length test comes first because the signature check reads eight bytes.
    if (!bytes || length < static_cast<ssize_t>(SIGNATURE_LENGTH) || png_sig_cmp(bytes, 0, SIGNATURE_LENGTH) != 0)
        return false;
    PngRead read;
    read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, logAndJump, ignoreWarning);
    if (!read.png)
        return false;
    read.info = png_create_info_struct(read.png);
    if (!read.info)
        return false;
    MemorySource source{bytes, static_cast<size_t>(length), 0};
    out.premultiplied = false;
    return readPng(read, source, out);
}

} // namespace engine
