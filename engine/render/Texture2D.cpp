/*
 * Turns images, raw pixels and rendered text into one GL texture object and keeps a record of what
 * was uploaded. Every source ends in initWithMipmaps, which drops the old object, checks the
 * input, uploads the levels and records the result only on success. Uncompressed single-level
 * images and text pass through a software format conversion first. File-level settings for the
 * default format, content scale and PVR alpha are shared by all textures. The GL calls need a
 * current context.
 */
#include "engine/render/Texture2D.h"

#include "engine/base/Configuration.h"
#include "engine/base/Data.h"
#include "engine/base/Fail.h"
#include "engine/base/Log.h"
#include "engine/platform/BitmapDC.h"
#include "engine/platform/FontDefinition.h"
#include "engine/platform/Image.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/PixelFormatConverter.h"
#include "engine/render/ShaderCache.h"

#include <GL/glew.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

using Format = Texture2D::PixelFormat;
using Info = Texture2D::PixelFormatInfo;

Format defaultAlphaPixelFormat = Format::AUTO;
// Read afresh at each use, so a change alters getContentSize of existing textures at once, while
// text already rendered keeps the pixels it was drawn with.
float contentScaleFactor = 1.0f;
bool pvrImagesHavePremultipliedAlpha = false;

// Errors queue up per flag; more than a handful means the context is gone.
constexpr int MAX_DRAINED_GL_ERRORS = 16;

// The largest of 8, 4, 2, 1 that divides the row, so the driver never
// re-packs rows and never reads past the last one.
GLint unpackAlignmentForRow(std::int64_t rowBytes)
{
    // Examples at 4 bytes per pixel: 100 pixels make a 400-byte row and give 8, while 101 pixels
    // make 404 bytes and give 4. At 3 bytes per pixel, 101 pixels make 303 bytes and give 1.
    if (rowBytes % 8 == 0)
        return 8;
    if (rowBytes % 4 == 0)
        return 4;
    if (rowBytes % 2 == 0)
        return 2;
    return 1;
}

std::int64_t rowBytes(int width, const Info& info)
{
    // Widened to 64 bits before multiplying, so a large width times the bits per pixel cannot
    // overflow an int.
    return static_cast<std::int64_t>(width) * info.bitsPerPixel / 8;
}

// NOTE: each compressed format needs the driver's support for its own family
// (PVRTC, S3TC); support for another family does not let it through, since GL
// would refuse the upload or draw garbage.
bool isCompressedFamilySupported(Format format)
{
    const Configuration* configuration = Configuration::getInstance();
    switch (format) {
    case Format::PVRTC2:
    case Format::PVRTC2A:
    case Format::PVRTC4:
    case Format::PVRTC4A: return configuration->getValue("gl.supports_PVRTC", Value(false)).toBool();
    case Format::S3TC_DXT1:
    case Format::S3TC_DXT3:
    case Format::S3TC_DXT5: return configuration->supportsS3TC();
    // A compressed format outside the two families above is refused, even if its table entry
    // exists.
    default: return false;
    }
}

// Falls back to 0 when the configuration has no such value, and initWithImageAndFormat then
// refuses any image with a side above 0.
int maxTextureSize()
{
    return Configuration::getInstance()->getValue("gl.max_texture_size", Value(0)).toInt();
}

// Each side stops at 1 on its own, so an 8 x 2 texture goes 4 x 1, 2 x 1, 1 x 1. The length check
// and the upload both step with this function and so agree on every level's size.
int halve(int side)
{
    return side > 1 ? side / 2 : 1;
}

// glTexImage2D reads a whole level from the pointer, whatever the caller says
// its buffer holds; a short level must not reach it.
bool levelsHoldTheirPixels(const Texture2D::MipmapInfo* levels, int count, const Info& info, int width, int height)
{
    if (info.compressed)
        return true; // GL checks a compressed level's length against its size itself
    // For 4 x 4 pixels of 32 bits, level 0 needs 64 bytes, level 1 needs 16 and level 2 needs 4. A
    // level with a null address is not checked, because GL then only allocates storage and reads
    // nothing.
    for (int i = 0; i < count; ++i) {
        const std::int64_t needed = rowBytes(width, info) * height;
        if (levels[i].address && levels[i].length < needed)
            ENGINE_FAIL(false, "level %d holds %d bytes, its %d x %d pixels need %lld", i, levels[i].length, width,
                        height, static_cast<long long>(needed));
        width = halve(width);
        height = halve(height);
    }
    return true;
}

// An upload is judged by glGetError, so errors that earlier calls left behind
// must not count against it.
void drainGLErrors()
{
    int drained = 0;
    while (drained < MAX_DRAINED_GL_ERRORS && glGetError() != GL_NO_ERROR)
        ++drained;
    if (drained > 0)
        log("Texture2D: %d GL error(s) left by earlier calls were cleared before the upload", drained);
}

// The device text's alignment code: high nibble vertical (1 top, 3 centre,
// 2 bottom), low nibble horizontal (1 left, 3 centre, 2 right).
bool deviceTextAlignment(const FontDefinition& definition, int& code)
{
    static constexpr int VERTICAL[] = {0x10, 0x30, 0x20};
    if (definition.verticalAlignment < 0 || definition.verticalAlignment > 2)
        return false;
    // Any horizontal value other than 0 or 1 counts as right, whereas an out-of-range vertical
    // value is refused above. Centre on both axes gives 0x30 | 0x3 = 0x33.
    const int horizontal = definition.horizontalAlignment == 0 ? 0x1 : definition.horizontalAlignment == 1 ? 0x3 : 0x2;
    code = VERTICAL[definition.verticalAlignment] | horizontal;
    return true;
}

// Device text is drawn in pixels, the definition is in points; a shadow is
// never drawn by the device.
FontDefinition scaledForDevice(const FontDefinition& definition)
{
    const float scale = contentScaleFactor;
    FontDefinition scaled = definition;
    // The cast drops the fraction: size 15 at scale 1.5 is 22.5 and becomes 22.
    scaled.fontSize = static_cast<int>(static_cast<float>(definition.fontSize) * scale);
    scaled.dimensions = Size(definition.dimensions.width * scale, definition.dimensions.height * scale);
    scaled.stroke.size = definition.stroke.size * scale;
    scaled.shadow.enabled = false;
    return scaled;
}

} // namespace

const Texture2D::PixelFormatInfoMap& Texture2D::getPixelFormatInfoMap()
{
    return pixelFormatInfoMap();
}

Texture2D::PixelFormat Texture2D::convertDataToFormat(const unsigned char* data, int dataLength, PixelFormat from,
                                                      PixelFormat to, unsigned char** outData, int* outLength)
{
    return PixelFormatConverter::convertDataToFormat(data, dataLength, from, to, outData, outLength);
}

Texture2D::PixelFormat Texture2D::getDefaultAlphaPixelFormat()
{
    return defaultAlphaPixelFormat;
}

void Texture2D::setDefaultAlphaPixelFormat(PixelFormat format)
{
    defaultAlphaPixelFormat = format;
}

void Texture2D::setContentScaleFactor(float scale)
{
    contentScaleFactor = scale;
}

float Texture2D::getContentScaleFactor()
{
    return contentScaleFactor;
}

void Texture2D::setPVRImagesHavePremultipliedAlpha(bool premultiplied)
{
    pvrImagesHavePremultipliedAlpha = premultiplied;
}

Texture2D::Texture2D() = default;

// Deleting the name is a GL call, so the last release must happen while the context is current.
Texture2D::~Texture2D()
{
    deleteName();
}

std::string Texture2D::getDescription() const
{
    char text[160];
    std::snprintf(text, sizeof text, "<Texture2D | Name = %u | Dimensions = %ld x %ld | Coordinates = (%.2f, %.2f)>",
                  _name, static_cast<long>(_pixelsWide), static_cast<long>(_pixelsHigh), _maxS, _maxT);
    return text;
}

bool Texture2D::initWithImage(Image* image)
{
    return initWithImageAndFormat(image, PixelFormat::NONE);
}

bool Texture2D::initWithImageAndFormat(Image* image, PixelFormat format)
{
    if (!image)
        ENGINE_FAIL(false, "no image to upload");
    const int width = image->getWidth();
    const int height = image->getHeight();
    const int limit = maxTextureSize();
    if (width > limit || height > limit)
        ENGINE_FAIL(false, "the image is %d x %d, larger than the maximum texture size %d", width, height, limit);
    // The alpha flag is set after the upload because recordUpload clears it on success; set
    // earlier, it would be lost. The file's own statement wins, and the global PVR setting applies
    // only to PVR images that carry none.
    const bool uploaded = uploadImage(image, format, width, height);
    // Mipmapped and compressed images too: a premultiplied PVR file is one of them.
    if (image->hasPremultiplyInfo())
        _hasPremultipliedAlpha = image->isPremultipliedAlpha();
    else
        _hasPremultipliedAlpha = image->getFileType() == Image::Format::PVR && pvrImagesHavePremultipliedAlpha;
    return uploaded;
}

// The requested format matters only for the last path. Mipmapped and compressed images keep their
// own format, and the mipmap test comes first so that a compressed chain uploads all its levels,
// not just its first.
bool Texture2D::uploadImage(Image* image, PixelFormat format, int width, int height)
{
    const PixelFormat imageFormat = image->getRenderFormat();
    if (image->getMipmapCount() > 1)
        return initWithMipmaps(image->getMipmaps(), image->getMipmapCount(), imageFormat, width, height);
    if (image->isCompressed()) {
        const MipmapInfo level{image->getData(), image->getDataLength()};
        return initWithMipmaps(&level, 1, imageFormat, width, height);
    }
    // If the default is still AUTO, the conversion is asked to keep the image's own format.
    const PixelFormat target = format == PixelFormat::NONE ? defaultAlphaPixelFormat : format;
    return uploadConverted(image->getData(), image->getDataLength(), imageFormat, target, width, height);
}

bool Texture2D::initWithData(const void* data, int dataLength, PixelFormat format, int pixelsWide, int pixelsHigh,
                             const Size& /*contentSize*/)
{
    // GL only reads the level; the record's pointer is not const because
    // images hand out their own writable levels through it.
    const MipmapInfo level{static_cast<unsigned char*>(const_cast<void*>(data)), dataLength};
    return initWithMipmaps(&level, 1, format, pixelsWide, pixelsHigh);
}

// The central upload step for images, raw data and text. The old GL object goes first, so a call
// refused by the checks leaves the texture without a name, and updateWithData then returns false.
// The size, format and flags change only after a successful upload.
bool Texture2D::initWithMipmaps(const MipmapInfo* levels, int count, PixelFormat format, int pixelsWide,
                                int pixelsHigh)
{
    deleteName();
    if (!levels || count <= 0)
        ENGINE_FAIL(false, "no mipmap levels to upload");
    const Info* info = findPixelFormatInfo(format);
    if (!info)
        ENGINE_FAIL(false, "pixel format %d cannot be uploaded", static_cast<int>(format));
    if (pixelsWide <= 0 || pixelsHigh <= 0)
        ENGINE_FAIL(false, "cannot upload a texture of %d x %d pixels", pixelsWide, pixelsHigh);
    if (info->compressed && !isCompressedFamilySupported(format))
        ENGINE_FAIL(false, "the GL driver does not take compressed pixel format %d", static_cast<int>(format));
    if (!levelsHoldTheirPixels(levels, count, *info, pixelsWide, pixelsHigh))
        return false;
    if (!uploadLevels(levels, count, *info, pixelsWide, pixelsHigh))
        return false;
    recordUpload(format, pixelsWide, pixelsHigh, count);
    return true;
}

bool Texture2D::uploadLevels(const MipmapInfo* levels, int count, const Info& info, int pixelsWide, int pixelsHigh)
{
    drainGLErrors();
    const bool singleRow = count == 1 && !info.compressed;
    // One alignment must serve the whole chain, and halved rows may not divide as the first does.
    // At 2 bytes per pixel, a 6-pixel row has 12 bytes and suits 4, but the next level's 3-pixel
    // row has 6 bytes and GL would skip to 8. Alignment 1 fits every row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, singleRow ? unpackAlignmentForRow(rowBytes(pixelsWide, info)) : 1);

    glGenTextures(1, &_name);
    // The filter, wrap and image calls below act on whichever texture is bound, so the bind must
    // precede them.
    GLStateCache::bindTexture2D(_name);
    applyFilters(count > 1);
    // Clamping keeps linear filtering at one edge from blending in texels of the opposite edge,
    // which GL's default repeat mode would do.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A chain that stops before 1 × 1 is only complete when GL knows where it ends.
    if (count > 1)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, count - 1);

    int width = pixelsWide;
    int height = pixelsHigh;
    for (int i = 0; i < count; ++i) {
        if (info.compressed)
            glCompressedTexImage2D(GL_TEXTURE_2D, i, info.internalFormat, width, height, 0, levels[i].length,
                                   levels[i].address);
        else
            glTexImage2D(GL_TEXTURE_2D, i, static_cast<GLint>(info.internalFormat), width, height, 0, info.format,
                         info.type, levels[i].address);
        // Checked after each level so that the message names the one that failed. This relies on
        // drainGLErrors having run first, so that an older error is not blamed on this upload.
        const GLenum error = glGetError();
        if (error != GL_NO_ERROR)
            ENGINE_FAIL(false, "GL error 0x%04X while uploading level %d (%d x %d)", error, i, width, height);
        width = halve(width);
        height = halve(height);
    }
    return true;
}

// Runs only after a successful upload. The pixels fill the whole GL texture without padding, so
// both maximum coordinates are 1. Alpha is recorded as not premultiplied, and
// initWithImageAndFormat corrects that afterwards for images.
void Texture2D::recordUpload(PixelFormat format, int pixelsWide, int pixelsHigh, int count)
{
    _contentSize = Size(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh));
    _pixelFormat = format;
    _pixelsWide = pixelsWide;
    _pixelsHigh = pixelsHigh;
    _maxS = 1.0f;
    _maxT = 1.0f;
    _hasPremultipliedAlpha = false;
    _hasMipmaps = count > 1;
    // The cache only lends the program, so the RefPtr holds the texture's own reference. The first
    // request may compile and link it, and a failed build leaves null here without failing the
    // upload.
    _shaderProgram.reset(ShaderCache::getInstance()->getProgram(BuiltinProgramKey::POSITION_TEXTURE));
}

bool Texture2D::uploadConverted(const unsigned char* data, int dataLength, PixelFormat from, PixelFormat to,
                                int pixelsWide, int pixelsHigh)
{
    unsigned char* converted = nullptr;
    int convertedLength = 0;
    const PixelFormat format = convertDataToFormat(data, dataLength, from, to, &converted, &convertedLength);
    const MipmapInfo level{converted, convertedLength};
    const bool uploaded = initWithMipmaps(&level, 1, format, pixelsWide, pixelsHigh);
    // The conversion can hand back the input pointer itself, which still belongs to the caller.
    // Only a separate buffer is freed, and only after the upload has read it.
    if (converted != data)
        std::free(converted);
    return uploaded;
}

bool Texture2D::initWithString(const char* text, const FontDefinition& definition)
{
    if (!text || !*text)
        ENGINE_FAIL(false, "no text to render");
    int alignment = 0;
    if (!deviceTextAlignment(definition, alignment))
        ENGINE_FAIL(false, "vertical text alignment %d is not top, centre or bottom", definition.verticalAlignment);
    int width = 0;
    int height = 0;
    const Data pixels = renderTextToData(text, scaledForDevice(definition), alignment, &width, &height);
    if (pixels.getSize() == 0)
        ENGINE_FAIL(false, "the text \"%s\" could not be rendered", text);
    const bool uploaded = uploadConverted(pixels.getBytes(), pixels.getSize(), PixelFormat::RGBA8888,
                                          defaultAlphaPixelFormat, width, height);
    // A failed upload does not reach recordUpload, so this also clears a flag left by an earlier
    // image.
    _hasPremultipliedAlpha = false;
    return uploaded;
}

// Data must hold height rows packed without padding, in the format recorded at the last upload.
// Only level 0 changes; smaller mipmap levels keep their old pixels.
bool Texture2D::updateWithData(const void* data, int x, int y, int width, int height)
{
    if (_name == 0)
        return false;
    const Info* info = findPixelFormatInfo(_pixelFormat);
    if (!info || info->compressed)
        ENGINE_FAIL(false, "pixels of format %d cannot be replaced", static_cast<int>(_pixelFormat));
    GLStateCache::bindTexture2D(_name);
    // The alignment of the last upload may pad rows this rectangle does not have.
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignmentForRow(rowBytes(width, *info)));
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, info->format, info->type, data);
    return true;
}

void Texture2D::setAliasTexParameters()
{
    if (!_antialias)
        return;
    // Stored even without a GL object, so that the next upload picks it up through applyFilters.
    _antialias = false;
    if (_name == 0)
        return;
    GLStateCache::bindTexture2D(_name);
    // The recorded mipmap flag keeps the minification filter of the right kind, so a switch of
    // filtering does not stop the smaller levels from being used.
    applyFilters(_hasMipmaps);
}

void Texture2D::setAntiAliasTexParameters()
{
    if (_antialias)
        return;
    _antialias = true;
    if (_name == 0)
        return;
    GLStateCache::bindTexture2D(_name);
    applyFilters(_hasMipmaps);
}

// Acts on the bound texture, so callers bind first. A mipmap filter on a single-level texture
// would generally leave it incomplete in GL, hence the separate cases. Magnification has no mipmap
// variants.
void Texture2D::applyFilters(bool mipmapped) const
{
    GLint minFilter;
    if (mipmapped)
        minFilter = _antialias ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else
        minFilter = _antialias ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, _antialias ? GL_LINEAR : GL_NEAREST);
}

int Texture2D::getBitsPerPixel() const
{
    const Info* info = findPixelFormatInfo(_pixelFormat);
    return info ? info->bitsPerPixel : 0;
}

Size Texture2D::getContentSize() const
{
    // A 256-pixel width at scale 2 is reported as 128 points.
    const float scale = contentScaleFactor;
    return Size(_contentSize.width / scale, _contentSize.height / scale);
}

void Texture2D::deleteName()
{
    if (_name == 0)
        return;
    // Deletion goes through the state cache, like the binds, so that its record of the bound
    // texture can follow. Zeroing the name makes a second call do nothing.
    GLStateCache::deleteTexture(_name);
    _name = 0;
}

} // namespace engine
