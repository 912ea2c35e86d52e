#pragma once
/// One image of a sprite sheet: a rectangle of a texture, with the trimming
/// offset and untrimmed size of the image and whether it is stored turned by
/// 90 degrees.
///
/// The pixel values are the ones given; the point values are derived from
/// them by dividing by the Director's content scale factor. A frame holds
/// either a texture (retained) or the file name of one; a file-name frame asks
/// the texture cache for its texture each time it is wanted.
///
/// Usage:
/// \code
/// auto* frame = engine::SpriteFrame::createWithTextureInPixels(
///     texture, engine::Rect(0, 0, 32, 32), false, engine::Point(), engine::Size(32, 32));
/// sprite->setSpriteFrame(frame);   // whoever keeps it retains it
/// \endcode

#include "engine/base/RefPtr.h"
#include "engine/base/Clonable.h"
#include "engine/base/Point.h"
#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/Size.h"

#include <string>

namespace engine {

class Texture2D;

class SpriteFrame : public Ref, public Clonable {
public:
    /// A new autoreleased frame showing `rect` (in points) of `texture` (retained, may be null).
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);

    /// A new autoreleased frame from pixel values; `texture` is retained and may be null.
    static SpriteFrame* createWithTextureInPixels(Texture2D* texture, const Rect& rect, bool rotated,
                                                  const Point& offset, const Size& untrimmedSize);

    // Out of line: the texture handle is released where Texture2D is complete.
    SpriteFrame();
    ~SpriteFrame() override;

    /// `rect` (points) scaled to pixels, not rotated, no offset, untrimmed size
    /// = the pixel rect's size. Always true.
    [[nodiscard]] bool initWithTexture(Texture2D* texture, const Rect& rect);

    /// Retain `texture` (may be null), store the pixel values and derive the
    /// point values. Always true.
    [[nodiscard]] bool initWithTextureInPixels(Texture2D* texture, const Rect& rect, bool rotated,
                                               const Point& offset, const Size& untrimmedSize);

    /// Like initWithTextureInPixels without a texture: `fileName` is loaded
    /// through the texture cache when the texture is asked for. Always true.
    [[nodiscard]] bool initWithTextureFileName(const std::string& fileName, const Rect& rect, bool rotated,
                                               const Point& offset, const Size& untrimmedSize);

    /// The retained texture; else, with a file name, the texture cache's
    /// texture for it (not kept by the frame, null when it cannot be loaded);
    /// else null.
    Texture2D* getTexture() const;

    /// A new autoreleased frame with this frame's file name, pixel values and
    /// texture (retained by the copy).
    SpriteFrame* clone() const override;

    const Point& getOffset() const { return _offset; }
    const Size& getUntrimmedSize() const { return _untrimmedSize; }
    const Rect& getRectInPixels() const { return _rectInPixels; }
    bool isRotated() const { return _rotated; }
    const Rect& getRect() const { return _rect; }
    const Point& getOffsetInPixels() const { return _offsetInPixels; }
    const Size& getUntrimmedSizeInPixels() const { return _untrimmedSizeInPixels; }
    const std::string& getTextureFilename() const { return _textureFilename; }

private:
    /// Store the pixel values and `rotated`, and derive the point values.
    void setPixelValues(const Rect& rect, bool rotated, const Point& offset, const Size& untrimmedSize);

    Point _offset;
    Size _untrimmedSize;
    Rect _rectInPixels;
    bool _rotated = false;
    Rect _rect;
    Point _offsetInPixels;
    Size _untrimmedSizeInPixels;
    RefPtr<Texture2D> _texture;
    std::string _textureFilename;
};

} // namespace engine
