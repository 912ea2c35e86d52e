#pragma once
/// A decoded image: the pixels (or compressed texture levels) of an image
/// file, with their size, pixel format and detected file type.
///
/// The bytes of a file are recognised by their magic numbers after a gzip,
/// zlib or ZPK wrapper has been taken off; PNG, JPEG, TIFF and WebP go
/// through their libraries, PVR, ETC1 (PKM), S3TC (DDS), ATITC (KTX) and TGA
/// through the engine's own readers. No decoder touches GL; what the driver
/// can take comes from the Configuration. An image belongs to one thread at a
/// time.
///
/// Usage:
/// \code
/// auto* image = new engine::Image();
/// if (image->initWithImageFile("logo.dat")) {
///     // image->getData(), getWidth(), getRenderFormat() ...
/// }
/// image->release();
/// \endcode

#include "engine/base/Ref.h"
#include "engine/platform/DecodedImage.h"
#include "engine/platform/PixelFormat.h"

#include <string>
#include <sys/types.h>

namespace engine {

class Image : public Ref {
public:
    /// Detected file types; the numbers are stable.
    enum class Format : int {
        JPEG = 0,
        PNG = 1,
        TIFF = 2,
        WEBP = 3,
        PVR = 4,
        ETC = 5,
        S3TC = 6,
        ATITC = 7,
        TGA = 8,
        UNKNOWN = 10,
    };

    /// Entries of the mipmap table.
    static constexpr int MAX_MIPMAPS = DecodedImage::MAX_MIPMAPS;

    Image() = default;
    ~Image() override;

    /// Resolve `path` through the file layer, remember the full path and
    /// decode the whole file (".dat" assets arrive deciphered). False when the
    /// file is missing, empty or cannot be decoded.
    [[nodiscard]] bool initWithImageFile(const std::string& path);

    /// The loader thread's variant: `fullPath` is stored and read as given,
    /// without the file layer's path cache.
    [[nodiscard]] bool initWithResolvedPath(const std::string& fullPath);

    /// Decode `length` bytes (not retained; the caller keeps them). False for
    /// null bytes, a length of 0 or less, a wrapper that does not unpack or a
    /// file its decoder rejects.
    [[nodiscard]] bool initWithImageData(const unsigned char* bytes, ssize_t length);

    /// Copy `width` × `height` RGBA8888 pixels from `bytes` and store the
    /// premultiplied flag. False when a side is not positive or `length` is
    /// shorter than width × height × 4. `bitsPerComponent` is not used.
    [[nodiscard]] bool initWithRawData(const unsigned char* bytes, ssize_t length, int width, int height,
                                       int bitsPerComponent, bool premultiplied);

    /// The file type of `length` bytes, by their magic numbers.
    static Format detectFormat(const unsigned char* bytes, ssize_t length);

    /// The pixel buffer or compressed payload; owned by the image.
    unsigned char* getData() const { return _data; }
    /// Bytes in `getData`.
    int getDataLength() const { return _dataLength; }
    /// Width of level 0 in pixels.
    int getWidth() const { return _width; }
    /// Height of level 0 in pixels.
    int getHeight() const { return _height; }
    /// The detected file type (UNKNOWN until a decode has run).
    Format getFileType() const { return _fileType; }
    /// The pixel format of `getData` (NONE until decoded).
    PixelFormat getRenderFormat() const { return _renderFormat; }
    /// Whether the colour channels are already multiplied by alpha.
    bool isPremultipliedAlpha() const { return _premultiplied; }
    /// The mipmap levels; their addresses point into `getData`.
    const MipmapInfo* getMipmaps() const { return _mipmaps; }
    /// Levels in use; 0 for a plain decoded image.
    int getMipmapCount() const { return _mipmapCount; }
    /// Whether `isPremultipliedAlpha` means anything; only PVR version 2 files
    /// leave it unknown.
    bool hasPremultiplyInfo() const { return _hasPremultiplyInfo; }
    /// The path the image was loaded from ("" for memory).
    const std::string& getFilePath() const { return _filePath; }

    /// Whether the render format is a compressed one of the pixel-format
    /// table (false for formats the table lacks).
    bool isCompressed() const;

private:
    bool initWithFileData(const std::string& fullPath);
    void adopt(DecodedImage& decoded);

    unsigned char* _data = nullptr;
    int _dataLength = 0;
    int _width = 0;
    int _height = 0;
    Format _fileType = Format::UNKNOWN;
    PixelFormat _renderFormat = PixelFormat::NONE;
    bool _premultiplied = false;
    MipmapInfo _mipmaps[MAX_MIPMAPS] = {};
    int _mipmapCount = 0;
    bool _hasPremultiplyInfo = true;
    std::string _filePath;
};

} // namespace engine
