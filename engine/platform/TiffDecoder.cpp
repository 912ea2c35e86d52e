/*
 * Decodes a TIFF file held in memory by letting libtiff pull its bytes through callbacks.
 * decodeTiff puts a TiffMemorySource on its stack and openMemory hands libtiff its address as the
 * client handle. The read and seek callbacks turn that handle back into the source and move its
 * one shared position. readRgba then has libtiff expand the picture into the pixels of the
 * DecodedImage.
 */
#include "engine/platform/TiffDecoder.h"

#include "engine/base/Fail.h"
#include "engine/base/Log.h"

#include <tiffio.h>

#include <cstdio>
#include <cstring>

namespace engine {
namespace {

// The handle is the address openMemory passed to TIFFClientOpenExt, so the cast back holds for
// these callbacks only.
TiffMemorySource& sourceOf(thandle_t handle)
{
    return *static_cast<TiffMemorySource*>(handle);
}

tmsize_t readProc(thandle_t handle, void* buffer, tmsize_t size)
{
    return readTiffMemory(sourceOf(handle), buffer, size);
}

toff_t seekProc(thandle_t handle, toff_t offset, int whence)
{
    // libtiff passes backward offsets as wrapped unsigned values.
    return static_cast<toff_t>(seekTiffMemory(sourceOf(handle), static_cast<int64_t>(offset), whence));
}

toff_t sizeProc(thandle_t handle)
{
    return static_cast<toff_t>(sourceOf(handle).length);
}

tmsize_t writeProc(thandle_t, void*, tmsize_t)
{
    return 0;
}

int closeProc(thandle_t)
{
    return 0;
}

// Answering 0 tells libtiff that the file cannot be mapped, so it fetches its data through
// readProc and seekProc instead.
int mapProc(thandle_t, void**, toff_t*)
{
    return 0;
}

void unmapProc(thandle_t, void*, toff_t) {}

// Answering 1 marks the message as handled, which keeps libtiff from passing it on to its global
// handler as well.
int logError(TIFF*, void*, const char* module, const char* format, va_list arguments)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    log("tiff: %s: %s", module ? module : "", text);
    return 1;
}

int ignoreWarning(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

TIFF* openMemory(TiffMemorySource& source)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options, logError, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, ignoreWarning, nullptr);
    TIFF* tiff = TIFFClientOpenExt("file.tif", "r", &source, readProc, writeProc, seekProc, closeProc, sizeProc,
                                   mapProc, unmapProc, options);
    // libtiff takes over what it needs from the options while opening, so they are freed here
    // whether or not the open succeeded.
    TIFFOpenOptionsFree(options);
    return tiff;
}

// The sizes start at 0, so a missing tag leaves a 0 rather than a stray value. The pixels must be
// allocated before the read because libtiff writes straight into out.data. The final 0 of the read
// call lets libtiff carry on past data it cannot decode.
bool readRgba(TIFF* tiff, DecodedImage& out)
{
    uint32_t width = 0;
    uint32_t height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    if (!out.allocatePixels(width, height, 4, "tiff"))
        return false;
    out.renderFormat = PixelFormat::RGBA8888;
    // Each 32-bit raster value holds R in its lowest byte, so on this
    // little-endian host the raster is RGBA8888 byte for byte.
    if (!TIFFReadRGBAImageOriented(tiff, width, height, reinterpret_cast<uint32_t*>(out.data), ORIENTATION_TOPLEFT,
                                   0))
        ENGINE_FAIL(false, "the %u x %u pixels could not be read", width, height);
    out.premultiplied = true;
    return true;
}

} // namespace

int64_t readTiffMemory(TiffMemorySource& source, void* buffer, int64_t size)
{
    // Comparing with the bytes left avoids a sum that could overflow. With length 100 and position
    // 90, a size of 20 exceeds the 10 left, so nothing is copied and the position stays at 90.
    if (size < 0 || size > source.length - source.position)
        return 0;
    std::memcpy(buffer, source.bytes + source.position, static_cast<size_t>(size));
    source.position += size;
    return size;
}

int64_t seekTiffMemory(TiffMemorySource& source, int64_t offset, int whence)
{
    int64_t base = 0;
    if (whence == SEEK_CUR)
        base = source.position;
    else if (whence == SEEK_END)
        base = source.length;
    else if (whence != SEEK_SET)
        return -1;
    // Offsets come from the file; keep the sum from overflowing.
    if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0 || base + offset >= source.length)
        return -1;
    // With length 100 and position 40, SEEK_CUR and -10 lead to 30, while SEEK_SET and 100 were
    // turned down above.
    source.position = base + offset;
    return source.position;
}

bool decodeTiff(const unsigned char* bytes, ssize_t length, DecodedImage& out)
{
    if (!bytes || length <= 0)
        return false;
    TiffMemorySource source{bytes, static_cast<int64_t>(length), 0};
    TIFF* tiff = openMemory(source);
    if (!tiff)
        return false;
    const bool read = readRgba(tiff, out);
    // The result is kept in a variable so that the handle is closed on failure too. The source
    // must still exist here, since libtiff holds its address until the close.
    TIFFClose(tiff);
    return read;
}

} // namespace engine
