#pragma once
/// One OpenGL 2D texture with its pixel format, its size in pixels and its
/// content size.
///
/// A texture is made from a decoded image, from raw pixel data or from a line
/// of text rendered by the platform. Uncompressed pixels are converted to the
/// wanted format in software before the upload; the unpack alignment follows
/// the row size; one or more mipmap levels are uploaded; filtering is linear
/// (antialias) or nearest (alias). Every bind goes through the GL state cache.
/// Main thread only; the texture cache's loader thread decodes images but
/// never makes textures.
///
/// Usage:
/// \code
/// auto* texture = new engine::Texture2D();
/// if (texture->initWithImage(image)) {
///     texture->setAliasTexParameters(); // pixel art: nearest filtering
///     sprite->setTexture(texture);      // whoever keeps it retains it
/// }
/// texture->release();
/// \endcode

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/platform/PixelFormat.h"

#include <string>

namespace engine {

class GLProgram;
class Image;
struct FontDefinition;

class Texture2D : public Ref {
public:
    /// The formats, their GL table and the mipmap record are shared with image
    /// decoding (see PixelFormat.h); these are their names on the texture.
    using PixelFormat = engine::PixelFormat;
    using PixelFormatInfo = engine::PixelFormatInfo;
    using PixelFormatInfoMap = engine::PixelFormatInfoMap;
    using MipmapInfo = engine::MipmapInfo;
    static constexpr unsigned int NO_GL_ENUM = engine::NO_GL_ENUM;

    /// The table of every format a texture can be uploaded in; formats 0, 14
    /// and 18 to 20 have no entry. Built before start-up, constant after it.
    static const PixelFormatInfoMap& getPixelFormatInfoMap();

    /// Convert uncompressed pixels between formats in software; see
    /// `PixelFormatConverter::convertDataToFormat` for the pairs and for who
    /// owns `*outData`.
    static PixelFormat convertDataToFormat(const unsigned char* data, int dataLength, PixelFormat from,
                                           PixelFormat to, unsigned char** outData, int* outLength);

    /// The format that images and text are converted to when no format is
    /// asked for; AUTO (keep the source's format) at start.
    static PixelFormat getDefaultAlphaPixelFormat();
    static void setDefaultAlphaPixelFormat(PixelFormat format);

    /// Pixels per point, which turns pixel sizes into content sizes; the
    /// Director hands in its own (1 until then).
    static void setContentScaleFactor(float scale);
    static float getContentScaleFactor();

    /// Whether PVR images whose file says nothing about it have premultiplied alpha.
    static void setPVRImagesHavePremultipliedAlpha(bool premultiplied);

    /// No GL object, antialias on.
    Texture2D();

    /// Releases the shader program and deletes the GL object.
    ~Texture2D() override;

    /// "<Texture2D | Name = N | Dimensions = W x H | Coordinates = (S, T)>".
    virtual std::string getDescription() const;

    /// `initWithImageAndFormat` with NONE (the default alpha pixel format).
    [[nodiscard]] bool initWithImage(Image* image);

    /// Upload `image` (not retained): its mipmap levels or compressed data as
    /// they are, otherwise its pixels converted to `format` (NONE: the default
    /// alpha pixel format). False for a null image, one larger than the GL
    /// maximum texture size, or a failed upload.
    [[nodiscard]] bool initWithImageAndFormat(Image* image, PixelFormat format);

    /// Upload `dataLength` bytes of `pixelsWide` × `pixelsHigh` pixels in
    /// `format` as one level. The content size becomes the pixel size;
    /// `contentSize` is not used. Null `data` leaves the pixels undefined.
    [[nodiscard]] bool initWithData(const void* data, int dataLength, PixelFormat format, int pixelsWide,
                                    int pixelsHigh, const Size& contentSize);

    /// Replace the GL object with `count` levels (level i is half the size of
    /// level i - 1, never below 1). False when `count` is below 1, the format
    /// has no table entry, a compressed format's family is not supported, a
    /// sized level is shorter than its pixels, or GL reports an error.
    [[nodiscard]] bool initWithMipmaps(const MipmapInfo* levels, int count, PixelFormat format, int pixelsWide,
                                       int pixelsHigh);

    /// Render `text` with the platform's device text in the style of
    /// `definition` (scaled by the content scale factor, shadow off) and
    /// upload it in the default alpha pixel format. False for a null or empty
    /// text, a vertical alignment other than 0, 1, 2, or text that cannot be
    /// rendered.
    [[nodiscard]] bool initWithString(const char* text, const FontDefinition& definition);

    /// Replace the `width` × `height` rectangle at (x, y) of level 0 with
    /// `data` in the texture's format. False when there is no GL object.
    bool updateWithData(const void* data, int x, int y, int width, int height);

    /// Nearest filtering; GL calls only when it was linear and there is a GL object.
    void setAliasTexParameters();

    /// Linear filtering; GL calls only when it was nearest and there is a GL object.
    void setAntiAliasTexParameters();

    /// Bits per pixel of the texture's format; 0 for NONE.
    int getBitsPerPixel() const;

    /// The content size in points (pixels ÷ the content scale factor).
    Size getContentSize() const;

    /// The content size in pixels.
    const Size& getContentSizeInPixels() const { return _contentSize; }

    /// The GL texture object; 0 when none.
    unsigned int getName() const { return _name; }

    PixelFormat getPixelFormat() const { return _pixelFormat; }
    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    float getMaxS() const { return _maxS; }
    float getMaxT() const { return _maxT; }
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    bool hasMipmaps() const { return _hasMipmaps; }
    bool isAntialiased() const { return _antialias; }

    /// "ShaderPositionTexture" after every upload; not retained for the caller.
    GLProgram* getShaderProgram() const { return _shaderProgram.get(); }

private:
    void deleteName();
    void applyFilters(bool mipmapped) const;
    bool uploadLevels(const MipmapInfo* levels, int count, const PixelFormatInfo& info, int pixelsWide,
                      int pixelsHigh);
    void recordUpload(PixelFormat format, int pixelsWide, int pixelsHigh, int count);
    bool uploadConverted(const unsigned char* data, int dataLength, PixelFormat from, PixelFormat to, int pixelsWide,
                         int pixelsHigh);
    /// The image's levels as they are, or its pixels converted to `format`
    /// (NONE: the default alpha pixel format).
    bool uploadImage(Image* image, PixelFormat format, int width, int height);

    PixelFormat _pixelFormat = PixelFormat::AUTO;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    unsigned int _name = 0;
    float _maxS = 0.0f;
    float _maxT = 0.0f;
    Size _contentSize;
    bool _hasPremultipliedAlpha = false;
    bool _hasMipmaps = false;
    RefPtr<GLProgram> _shaderProgram;
    bool _antialias = true;
};

} // namespace engine
