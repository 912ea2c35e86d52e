#pragma once
/// The pixel formats that decoded images and textures share, with the table
/// of how each one is handed to GL and the record of one mipmap level.
///
/// Image decoding fills these and textures upload them, so they live below
/// both; Texture2D keeps its own names for them (Texture2D::PixelFormat and
/// the rest are aliases of these).

#include <map>

namespace engine {

/// The pixel formats of decoded images and textures; the numbers are stable.
enum class PixelFormat : int {
    NONE = -1, ///< use the default alpha pixel format
    AUTO = 0,
    BGRA8888 = 1,
    RGBA8888 = 2,
    RGB888 = 3,
    RGB565 = 4,
    A8 = 5,
    I8 = 6,
    AI88 = 7,
    RGBA4444 = 8,
    RGB5A1 = 9,
    PVRTC4 = 10,
    PVRTC4A = 11,
    PVRTC2 = 12,
    PVRTC2A = 13,
    ETC = 14,
    S3TC_DXT1 = 15,
    S3TC_DXT3 = 16,
    S3TC_DXT5 = 17,
    ATC_RGB = 18,
    ATC_EXPLICIT_ALPHA = 19,
    ATC_INTERPOLATED_ALPHA = 20,
};

/// GL value of a format or type that a compressed format does not have.
constexpr unsigned int NO_GL_ENUM = 0xFFFFFFFFu;

/// How a pixel format is handed to GL and what it holds.
struct PixelFormatInfo {
    unsigned int internalFormat; ///< GLenum
    unsigned int format;         ///< GLenum, NO_GL_ENUM when compressed
    unsigned int type;           ///< GLenum, NO_GL_ENUM when compressed
    int bitsPerPixel;
    bool compressed;
    bool alpha;
};

using PixelFormatInfoMap = std::map<PixelFormat, const PixelFormatInfo>;

/// One mipmap level: its bytes (not owned; they belong to the image or
/// buffer the level was taken from) and their count.
struct MipmapInfo {
    unsigned char* address;
    int length;
};

/// The table of every format a texture can be uploaded in; formats 0, 14
/// and 18 to 20 have no entry. Built before start-up, constant after it.
const PixelFormatInfoMap& pixelFormatInfoMap();

/// The entry of `format`, or null when the table has none.
const PixelFormatInfo* findPixelFormatInfo(PixelFormat format);

} // namespace engine
