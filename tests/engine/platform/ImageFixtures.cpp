/*
 * Builds image files in memory for tests, by two routes. PNG, JPEG, TIFF, WebP and gzip data come
 * from the real libraries, with TIFF taking a detour through a temporary file; the texture
 * containers and TGA start as a zero-filled header with fields set at fixed offsets, and the
 * payload is appended to it. The offset writers index bytes that must already exist, so a header
 * gets its full size before its first field is written. Two more helpers cut finished files short
 * and report which cuts a decoder still accepts.
 */
#include "ImageFixtures.h"

#include "support/TempFolder.h"

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace image_fixtures {
namespace {

// What encodePng lends to writePng. It lives in the caller's frame, so the libpng handles can
// still be destroyed after a long jump has ended the writing early.
struct PngWrite {
    png_structp png = nullptr;
    png_infop info = nullptr;
    Bytes* out = nullptr;
};

// libpng calls this with successive pieces of the file; the pointer given to png_set_write_fn
// comes back as the vector to grow.
void writeToBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Passed instead of null, for which libpng would install its own flush that takes the output
// pointer for a stdio FILE.
void flushNothing(png_structp) {}

// Holds nothing with a destructor: libpng leaves it by a long jump on error.
bool writePng(PngWrite& write, const PngSpec& spec, png_bytep* rows)
{
    // An error in the libpng calls below comes back here with a nonzero value. The jump target is
    // valid only while this function runs, so the whole write sequence stays inside it.
    if (setjmp(png_jmpbuf(write.png)))
        return false;
    png_set_write_fn(write.png, write.out, writeToBytes, flushNothing);
    png_set_IHDR(write.png, write.info, spec.width, spec.height, spec.bitDepth, spec.colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Three bytes make one entry, so a 6-byte palette gives 2 entries.
    if (!spec.palette.empty())
        png_set_PLTE(write.png, write.info, reinterpret_cast<png_const_colorp>(spec.palette.data()),
                     static_cast<int>(spec.palette.size() / 3));
    // A palette image passes an array of alphas; a grey or RGB image passes the one sample value
    // that is to be transparent. Samples are read as big-endian pairs, so {0, 5} means grey 5;
    // grey needs 2 bytes here and RGB needs 6.
    if (!spec.transparency.empty()) {
        png_color_16 value = {};
        if (spec.colorType == PNG_COLOR_TYPE_GRAY)
            value.gray = static_cast<png_uint_16>(spec.transparency[0] << 8 | spec.transparency[1]);
        if (spec.colorType == PNG_COLOR_TYPE_RGB) {
            value.red = static_cast<png_uint_16>(spec.transparency[0] << 8 | spec.transparency[1]);
            value.green = static_cast<png_uint_16>(spec.transparency[2] << 8 | spec.transparency[3]);
            value.blue = static_cast<png_uint_16>(spec.transparency[4] << 8 | spec.transparency[5]);
        }
        const bool palette = spec.colorType == PNG_COLOR_TYPE_PALETTE;
        png_set_tRNS(write.png, write.info, palette ? spec.transparency.data() : nullptr,
                     palette ? static_cast<int>(spec.transparency.size()) : 0, palette ? nullptr : &value);
    }
    // The palette and transparency chunks go out with this call, so they have to be set before it.
    png_write_info(write.png, write.info);
    png_write_image(write.png, rows);
    png_write_end(write.png, nullptr);
    return true;
}

// A path that cannot be opened gives an empty result, not an error.
Bytes readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

Bytes encodePng(const PngSpec& spec)
{
    Bytes out;
    PngWrite write;
    write.out = &out;
    write.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    write.info = png_create_info_struct(write.png);
    // Rows are taken as equally long with no gaps, so their length follows from the data: 6 bytes
    // at height 2 make rows of 3. The height must not be zero.
    const size_t rowBytes = spec.rows.size() / spec.height;
    std::vector<png_bytep> rows;
    for (int row = 0; row < spec.height; ++row)
        rows.push_back(const_cast<png_bytep>(spec.rows.data() + row * rowBytes));
    const bool written = writePng(write, spec, rows.data());
    // The handles are released on both outcomes, before the throw below can leave the function.
    png_destroy_write_struct(&write.png, &write.info);
    if (!written)
        throw std::runtime_error("PNG fixture could not be written");
    return out;
}

Bytes encodeJpeg(int width, int height, int components, const Bytes& pixels)
{
    jpeg_compress_struct info = {};
    jpeg_error_mgr error = {};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    // A null buffer of size 0 makes jpeg_mem_dest allocate the memory, which then belongs to this
    // function and is released with free.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; the quality overrides part of
    // the defaults and so comes after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline, which ends the loop. With 8 RGB pixels a row,
    // row 2 starts at byte 2 × 8 × 3 = 48.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + info.next_scanline * width * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

Bytes encodeTiff(int width, int height, int samples, const Bytes& pixels)
{
    testing_support::TempFolder folder;
    const std::string path = folder.file("fixture.tif");
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    // Puts the whole picture into one strip.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
    // A sample beyond the three colours needs a declared meaning; this one marks the alpha as not
    // multiplied into the colours.
    if (samples == 4) {
        uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    for (int row = 0; row < height; ++row)
        TIFFWriteScanline(tiff, const_cast<uint8_t*>(pixels.data() + row * width * samples), row, 0);
    // Closing writes out the directory and any buffered data, so the file can be read back only
    // after this.
    TIFFClose(tiff);
    return readWholeFile(path);
}

Bytes encodeWebpLossless(int width, int height, const Bytes& rgba)
{
    uint8_t* output = nullptr;
    // The stride is in bytes, 4 per pixel. The library allocates the output, hence WebPFree below.
    const size_t size = WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &output);
    Bytes out(output, output + size);
    WebPFree(output);
    return out;
}

Bytes gzip(const Bytes& bytes)
{
    z_stream stream = {};
    // Adding 16 to the 15 window bits asks zlib for a gzip header and trailer instead of its own
    // wrapper.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // Room for the worst case lets a single Z_FINISH call complete the stream; total_out then
    // gives the length to trim to.
    Bytes out(deflateBound(&stream, bytes.size()) + 32);
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

Bytes zpk(const Bytes& bytes)
{
    // Holds the buffer's capacity going into compress2 and the compressed length coming out.
    uLongf compressedLength = compressBound(bytes.size());
    Bytes compressed(compressedLength);
    compress2(compressed.data(), &compressedLength, bytes.data(), bytes.size(), Z_BEST_COMPRESSION);
    compressed.resize(compressedLength);
    Bytes out(16, 0);
    std::memcpy(out.data(), "ZPK!", 4);
    // The length before compression, in the last 4 of the 16 header bytes.
    putBigEndian32(out, 12, static_cast<uint32_t>(bytes.size()));
    append(out, compressed);
    return out;
}

Bytes pvrV2(int width, int height, uint32_t pixelType, const Bytes& payload)
{
    Bytes out(52, 0);
    putLittleEndian32(out, 0, 52);
    // Height comes before width, in the version 3 header as well.
    putLittleEndian32(out, 4, height);
    putLittleEndian32(out, 8, width);
    putLittleEndian32(out, 16, pixelType);
    putLittleEndian32(out, 20, static_cast<uint32_t>(payload.size()));
    std::memcpy(out.data() + 44, "PVR!", 4);
    putLittleEndian32(out, 48, 1);
    append(out, payload);
    return out;
}

Bytes pvrV3(uint32_t flags, uint64_t pixelFormat, int width, int height, int levels, const Bytes& metadata,
            const Bytes& payload)
{
    Bytes out(52, 0);
    // Big-endian order yields the bytes 'P', 'V', 'R' and 3.
    putBigEndian32(out, 0, 0x50565203);
    putLittleEndian32(out, 4, flags);
    // The 64-bit format is split into two little-endian words, low half first.
    putLittleEndian32(out, 8, static_cast<uint32_t>(pixelFormat));
    putLittleEndian32(out, 12, static_cast<uint32_t>(pixelFormat >> 32));
    putLittleEndian32(out, 24, height);
    putLittleEndian32(out, 28, width);
    // Depth, surface count and face count: one flat picture.
    putLittleEndian32(out, 32, 1);
    putLittleEndian32(out, 36, 1);
    putLittleEndian32(out, 40, 1);
    putLittleEndian32(out, 44, levels);
    putLittleEndian32(out, 48, static_cast<uint32_t>(metadata.size()));
    append(out, metadata);
    append(out, payload);
    return out;
}

Bytes dds(int width, int height, int levels, const char* fourCharacterCode, const Bytes& payload)
{
    Bytes out(128, 0);
    std::memcpy(out.data(), "DDS ", 4);
    // The header's size leaves out the 4 magic bytes: 128 - 4 = 124.
    putLittleEndian32(out, 4, 124);
    putLittleEndian32(out, 12, height);
    putLittleEndian32(out, 16, width);
    putLittleEndian32(out, 28, levels);
    std::memcpy(out.data() + 84, fourCharacterCode, 4);
    append(out, payload);
    return out;
}

Bytes ktx(uint32_t glInternalFormat, int width, int height, int levels, const Bytes& keyValues,
          const std::vector<Bytes>& levelData)
{
    Bytes out(64, 0);
    const uint8_t identifier[12] = {0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, '\r', '\n', 0x1A, '\n'};
    std::memcpy(out.data(), identifier, 12);
    // Stored as 1, 2, 3, 4, which tells a reader that the other words are little-endian too.
    putLittleEndian32(out, 12, 0x04030201);
    putLittleEndian32(out, 28, glInternalFormat);
    putLittleEndian32(out, 36, width);
    putLittleEndian32(out, 40, height);
    putLittleEndian32(out, 56, levels);
    putLittleEndian32(out, 60, static_cast<uint32_t>(keyValues.size()));
    append(out, keyValues);
    // The level count in the header comes from the caller, not from this list. Levels follow each
    // other with no padding added.
    for (const Bytes& level : levelData) {
        Bytes size(4, 0);
        putLittleEndian32(size, 0, static_cast<uint32_t>(level.size()));
        append(out, size);
        append(out, level);
    }
    return out;
}

Bytes pkm(int paddedWidth, int paddedHeight, int width, int height, const Bytes& blocks)
{
    Bytes out(16, 0);
    std::memcpy(out.data(), "PKM 10", 6);
    // Big-endian, unlike the other texture headers' sizes. Nothing is rounded here: the caller
    // supplies both the padded and the real sides.
    putBigEndian16(out, 8, paddedWidth);
    putBigEndian16(out, 10, paddedHeight);
    putBigEndian16(out, 12, width);
    putBigEndian16(out, 14, height);
    append(out, blocks);
    return out;
}

Bytes tga(const TgaSpec& spec)
{
    Bytes out(18, 0);
    out[0] = static_cast<uint8_t>(spec.idLength);
    out[1] = spec.colorMapLength ? 1 : 0;
    out[2] = static_cast<uint8_t>(spec.imageType);
    putLittleEndian16(out, 5, spec.colorMapLength);
    out[7] = spec.colorMapLength ? 24 : 0;
    putLittleEndian16(out, 12, spec.width);
    putLittleEndian16(out, 14, spec.height);
    out[16] = static_cast<uint8_t>(spec.bitDepth);
    out[17] = static_cast<uint8_t>(spec.descriptor);
    // Filler for the ID field and colour map, which come before the pixels; a reader that does not
    // skip them picks up 0xEE. An ID of 2 bytes and 4 map entries take 2 + 4 × 3 = 14 bytes.
    append(out, Bytes(spec.idLength + spec.colorMapLength * 3, 0xEE));
    append(out, spec.pixels);
    return out;
}

Bytes truncated(const Bytes& bytes, size_t length)
{
    // A length past the end is clamped and gives the whole input.
    return Bytes(bytes.begin(), bytes.begin() + std::min(length, bytes.size()));
}

std::vector<size_t> truncationsThatDecode(const Bytes& bytes, const std::function<bool(const Bytes&)>& decode,
                                          size_t untouchedTail)
{
    std::vector<size_t> accepted;
    // The tail is added to the length because subtracting it from the unsigned size would wrap for
    // a file shorter than the tail. For 70 bytes and a tail of 12, lengths 0 to 57 are tried.
    for (size_t length = 0; length + untouchedTail < bytes.size(); ++length)
        if (decode(truncated(bytes, length)))
            accepted.push_back(length);
    return accepted;
}

void putLittleEndian16(Bytes& bytes, size_t offset, uint32_t value)
{
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// 0x04030201 becomes the bytes 01 02 03 04.
void putLittleEndian32(Bytes& bytes, size_t offset, uint32_t value)
{
    putLittleEndian16(bytes, offset, value & 0xFFFF);
    putLittleEndian16(bytes, offset + 2, value >> 16);
}

void putBigEndian16(Bytes& bytes, size_t offset, uint32_t value)
{
    bytes[offset] = static_cast<uint8_t>(value >> 8);
    bytes[offset + 1] = static_cast<uint8_t>(value);
}

// 0x04030201 becomes the bytes 04 03 02 01.
void putBigEndian32(Bytes& bytes, size_t offset, uint32_t value)
{
    putBigEndian16(bytes, offset, value >> 16);
    putBigEndian16(bytes, offset + 2, value & 0xFFFF);
}

// NOTE: not `insert` at the end: g++ 12 at -O3 takes that, after a vector
// made at a fixed size, for a copy past its bounds (-Warray-bounds).
void append(Bytes& bytes, const Bytes& more)
{
    bytes.reserve(bytes.size() + more.size());
    std::copy(more.begin(), more.end(), std::back_inserter(bytes));
}

} // namespace image_fixtures
