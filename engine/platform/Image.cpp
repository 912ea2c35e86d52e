/*
 * Loads an image from a file, from encoded bytes or from raw RGBA pixels. The file routes read the
 * whole file and pass its bytes on to be unpacked if wrapped, identified by signature and handed
 * to the matching decoder. Decoders and the raw route fill a temporary DecodedImage, and its
 * contents move into the image only after success. A failed load therefore keeps the earlier
 * pixels, though the stored path and file type may already have changed.
 */
#include "engine/platform/Image.h"

#include "engine/base/Inflate.h"
#include "engine/base/Fail.h"
#include "engine/base/ZpkContainer.h"
#include "engine/platform/AtitcDecoder.h"
#include "engine/platform/ByteOrder.h"
#include "engine/platform/Etc1Decoder.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JpegDecoder.h"
#include "engine/platform/PngDecoder.h"
#include "engine/platform/PvrDecoder.h"
#include "engine/platform/S3tcDecoder.h"
#include "engine/platform/TextureSupport.h"
#include "engine/platform/TgaDecoder.h"
#include "engine/platform/TiffDecoder.h"
#include "engine/platform/WebpDecoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace engine {
namespace {

using UnpackedBytes = std::unique_ptr<unsigned char, decltype(&std::free)>;

// The length test runs first, so the comparison stays inside the buffer. A four-byte tag at offset
// 8 needs at least 12 bytes.
bool startsWith(const unsigned char* bytes, ssize_t length, ssize_t offset, const char* magic, ssize_t magicLength)
{
    return length >= offset + magicLength && std::memcmp(bytes + offset, magic, magicLength) == 0;
}

bool isPng(const unsigned char* bytes, ssize_t length)
{
    // The length must exceed 8, so a bare signature with nothing after it is not taken as PNG.
    return length > 8 && startsWith(bytes, length, 0, "\x89PNG\r\n\x1A\n", 8);
}

bool isJpeg(const unsigned char* bytes, ssize_t length)
{
    return length > 4 && bytes[0] == 0xFF && bytes[1] == 0xD8;
}

bool isTiff(const unsigned char* bytes, ssize_t length)
{
    // The two signatures are the little-endian and big-endian byte orders of TIFF. The explicit
    // length of 4 matters because both contain a zero byte.
    return length > 4 && (startsWith(bytes, length, 0, "II\x2A\x00", 4) || startsWith(bytes, length, 0, "MM\x00\x2A", 4));
}

bool isWebp(const unsigned char* bytes, ssize_t length)
{
    // RIFF is a general container, so the second tag is needed to tell WebP from other RIFF files
    // such as WAV. Bytes 4 to 7 hold the chunk size and are not compared.
    return length > 12 && startsWith(bytes, length, 0, "RIFF", 4) && startsWith(bytes, length, 8, "WEBP", 4);
}

bool isPvr(const unsigned char* bytes, ssize_t length)
{
    // Accepts two header layouts: one with its tag at byte 44, the other recognised by its first
    // word, read as big-endian.
    return length >= PVR_HEADER_LENGTH &&
           (startsWith(bytes, length, 44, "PVR!", 4) || readBigEndian32(bytes) == PVR_V3_VERSION);
}

bool isDds(const unsigned char* bytes, ssize_t length)
{
    return length >= 4 && startsWith(bytes, length, 0, "DDS", 3);
}

bool isKtx(const unsigned char* bytes, ssize_t length)
{
    // The tag starts at byte 1; byte 0 is not checked.
    return length >= 4 && startsWith(bytes, length, 1, "KTX", 3);
}

// Decodes the unwrapped bytes of a file of the detected type; files of no
// known type are tried as TGA, which has no magic number.
bool decodeAs(Image::Format type, const unsigned char* bytes, ssize_t length, DecodedImage& out)
{
    // The PVR, ETC, S3TC and ATITC cases also receive the configured texture support.
    switch (type) {
    case Image::Format::PNG: return decodePng(bytes, length, out);
    case Image::Format::JPEG: return decodeJpeg(bytes, length, out);
    case Image::Format::TIFF: return decodeTiff(bytes, length, out);
    case Image::Format::WEBP: return decodeWebp(bytes, length, out);
    case Image::Format::PVR: return decodePvr(bytes, length, TextureSupport::fromConfiguration(), out);
    case Image::Format::ETC: return decodePkm(bytes, length, TextureSupport::fromConfiguration(), out);
    case Image::Format::S3TC: return decodeDds(bytes, length, TextureSupport::fromConfiguration(), out);
    case Image::Format::ATITC: return decodeKtx(bytes, length, TextureSupport::fromConfiguration(), out);
    default: return decodeTga(bytes, length, out);
    }
}

} // namespace

Image::~Image()
{
    // The buffer must come from the malloc family, as both this and adopt release it with free.
    std::free(_data);
}

bool Image::initWithImageFile(const std::string& path)
{
    FileUtils* files = FileUtils::getInstance();
    if (!files)
        return false;
    // Stored before loading, so the path stays set even when the load fails.
    _filePath = files->resolvePath(path);
    return initWithFileData(_filePath);
}

bool Image::initWithResolvedPath(const std::string& fullPath)
{
    _filePath = fullPath;
    return initWithFileData(fullPath);
}

bool Image::initWithFileData(const std::string& fullPath)
{
    FileUtils* files = FileUtils::getInstance();
    if (!files)
        return false;
    // Holds the file's bytes until decoding is over, since initWithImageData works on a plain
    // pointer into it.
    Data contents = files->readFileAsData(fullPath);
    if (contents.isEmpty())
        return false;
    if (!initWithImageData(contents.getBytes(), contents.getSize()))
        ENGINE_FAIL(false, "'%s' (%d bytes) could not be decoded", fullPath.c_str(), contents.getSize());
    return true;
}

bool Image::initWithImageData(const unsigned char* bytes, ssize_t length)
{
    if (!bytes || length <= 0)
        return false;
    // Owns the unpacked buffer until the function returns, because bytes points into it during
    // detection and decoding.
    UnpackedBytes unpacked(nullptr, &std::free);
    if (isZpk(bytes, length) || isGzip(bytes, length)) {
        unsigned char* out = nullptr;
        length = isZpk(bytes, length) ? unpackZpk(bytes, length, &out) : inflateAll(bytes, length, &out);
        // Ownership is taken before the result is checked, so a buffer left by a failed unpack is
        // freed too.
        unpacked.reset(out);
        if (!out || length <= 0)
            return false;
        bytes = out;
    }
    // Detection must see the unpacked bytes, as the wrapper would hide the image's own signature.
    // Only one layer of wrapping is removed.
    _fileType = detectFormat(bytes, length);
    DecodedImage decoded;
    if (!decodeAs(_fileType, bytes, length, decoded))
        return false;
    // Unrecognised bytes were tried as TGA, so a successful decode settles the type; after a
    // failure it stays UNKNOWN.
    if (_fileType == Format::UNKNOWN)
        _fileType = Format::TGA;
    adopt(decoded);
    return true;
}

bool Image::initWithRawData(const unsigned char* bytes, ssize_t length, int width, int height,
                            int /*bitsPerComponent*/, bool premultiplied)
{
    DecodedImage decoded;
    if (!bytes || !decoded.allocatePixels(width, height, 4, "initWithRawData"))
        return false;
    if (length < decoded.dataLength)
        ENGINE_FAIL(false, "%zd bytes for %d x %d pixels, %d needed", length, width, height, decoded.dataLength);
    // Copies only what the dimensions require; extra input bytes are ignored.
    std::memcpy(decoded.data, bytes, decoded.dataLength);
    decoded.renderFormat = PixelFormat::RGBA8888;
    decoded.premultiplied = premultiplied;
    adopt(decoded);
    return true;
}

Image::Format Image::detectFormat(const unsigned char* bytes, ssize_t length)
{
    if (!bytes || length <= 0)
        return Format::UNKNOWN;
    // The first match wins, so the order counts: bytes with the PVR tag at offset 44 are reported
    // as PVR before the PKM, DDS and KTX tests run.
    if (isPng(bytes, length))
        return Format::PNG;
    if (isJpeg(bytes, length))
        return Format::JPEG;
    if (isTiff(bytes, length))
        return Format::TIFF;
    if (isWebp(bytes, length))
        return Format::WEBP;
    if (isPvr(bytes, length))
        return Format::PVR;
    if (isPkmHeader(bytes, length))
        return Format::ETC;
    if (isDds(bytes, length))
        return Format::S3TC;
    if (isKtx(bytes, length))
        return Format::ATITC;
    return Format::UNKNOWN;
}

bool Image::isCompressed() const
{
    // A format without a table entry counts as uncompressed.
    const PixelFormatInfo* info = findPixelFormatInfo(_renderFormat);
    return info && info->compressed;
}

void Image::adopt(DecodedImage& decoded)
{
    // The old pixels go only now, when a complete replacement exists.
    std::free(_data);
    _width = decoded.width;
    _height = decoded.height;
    _renderFormat = decoded.renderFormat;
    _premultiplied = decoded.premultiplied;
    _hasPremultiplyInfo = decoded.hasPremultiplyInfo;
    _mipmapCount = decoded.mipmapCount;
    // Copies the whole array whatever the mipmap count, so no entries of the previous image
    // remain.
    std::copy(decoded.mipmaps, decoded.mipmaps + MAX_MIPMAPS, _mipmaps);
    _dataLength = decoded.dataLength;
    // Takes the buffer over from the temporary; from here on the image frees it.
    _data = decoded.releaseData();
}

} // namespace engine
