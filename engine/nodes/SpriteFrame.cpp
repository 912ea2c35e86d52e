/*
 * Builds sprite-sheet frames from point or pixel values and finds their texture on request. Each
 * initialiser ends up in setPixelValues, which keeps the pixel values as the source and derives
 * the point values from them. The content scale factor is read at that moment, so a later change
 * does not reach an existing frame. The texture is either held by the frame or looked up by file
 * name in getTexture.
 */
#include "engine/nodes/SpriteFrame.h"

#include "engine/base/CreateWith.h"
#include "engine/core/Director.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

float contentScale()
{
    return Director::getInstance()->getContentScaleFactor();
}

} // namespace

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect)
{
    return createWith("SpriteFrame::createWithTexture", new SpriteFrame(),
                      [&](SpriteFrame* frame) { return frame->initWithTexture(texture, rect); });
}

SpriteFrame* SpriteFrame::createWithTextureInPixels(Texture2D* texture, const Rect& rect, bool rotated,
                                                    const Point& offset, const Size& untrimmedSize)
{
    return createWith("SpriteFrame::createWithTextureInPixels", new SpriteFrame(), [&](SpriteFrame* frame) {
        return frame->initWithTextureInPixels(texture, rect, rotated, offset, untrimmedSize);
    });
}

SpriteFrame::SpriteFrame() = default;
SpriteFrame::~SpriteFrame() = default;

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect)
{
    const float scale = contentScale();
    // At a scale of 2, a rectangle at (10, 0) sized 16 × 16 becomes (20, 0) sized 32 × 32;
    // setPixelValues divides it back to points.
    const Rect inPixels(rect.origin.x * scale, rect.origin.y * scale, rect.size.width * scale,
                        rect.size.height * scale);
    return initWithTextureInPixels(texture, inPixels, false, Point(), inPixels.size);
}

bool SpriteFrame::initWithTextureInPixels(Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                                          const Size& untrimmedSize)
{
    _texture.reset(texture);
    setPixelValues(rect, rotated, offset, untrimmedSize);
    return true;
}

bool SpriteFrame::initWithTextureFileName(const std::string& fileName, const Rect& rect, bool rotated,
                                          const Point& offset, const Size& untrimmedSize)
{
    // A texture held from before would win over the file name in getTexture, so it is dropped.
    _texture.reset();
    _textureFilename = fileName;
    setPixelValues(rect, rotated, offset, untrimmedSize);
    return true;
}

void SpriteFrame::setPixelValues(const Rect& rect, bool rotated, const Point& offset, const Size& untrimmedSize)
{
    // One scale serves all the values, and it must not be zero. At 2, a pixel offset of (4, -2)
    // gives (2, -1) in points.
    const float scale = contentScale();
    _rectInPixels = rect;
    _rotated = rotated;
    _offsetInPixels = offset;
    _untrimmedSizeInPixels = untrimmedSize;
    _rect = Rect(rect.origin.x / scale, rect.origin.y / scale, rect.size.width / scale, rect.size.height / scale);
    _offset = offset / scale;
    _untrimmedSize = Size(untrimmedSize.width / scale, untrimmedSize.height / scale);
}

Texture2D* SpriteFrame::getTexture() const
{
    if (_texture)
        return _texture.get();
    if (_textureFilename.empty())
        return nullptr;
    // The result is not stored, so each call asks the cache again.
    return Director::getInstance()->getTextureCache()->addImageFromPath(_textureFilename);
}

SpriteFrame* SpriteFrame::clone() const
{
    return createWith("SpriteFrame::clone", new SpriteFrame(), [&](SpriteFrame* copy) {
        // This initialiser clears the copy's texture, so the shared one is assigned only
        // afterwards. It also derives the point values anew, with the scale factor in force when
        // cloning.
        if (!copy->initWithTextureFileName(_textureFilename, _rectInPixels, _rotated, _offsetInPixels,
                                           _untrimmedSizeInPixels))
            return false;
        copy->_texture = _texture;
        return true;
    });
}

} // namespace engine
