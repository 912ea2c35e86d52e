#pragma once
/// One image region stretched to any size without distorting its border.
///
/// The region is cut into a 3 × 3 grid: the corners keep their size, the top
/// and bottom edges stretch across, the left and right edges stretch up and
/// the centre stretches both ways. The nine pieces are sprites in one batch
/// node of capacity 9, so a whole window is one draw call. A new size only
/// marks the layout dirty; the next visit places the pieces.
///
/// Insets are given as a rectangle in the region's own space, y down: x is
/// the left width, y the top height, width and height the centre piece. A
/// zero rectangle means thirds. Insets that do not fit the region are clamped
/// into it, so no piece gets a negative rectangle.
///
/// Ownership: retains its batch node (also its child) and the nine pieces.
/// Re-slicing (new cap insets, an inset, a new sprite frame) replaces the
/// pieces and keeps every child others added; the batch node stays the
/// background, drawn before the children of its z.
///
/// Main thread only.

#include "engine/base/Color3B.h"
#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/core/Node.h"

#include <array>
#include <cstdint>
#include <string>

namespace engine {
class Sprite;
class SpriteBatchNode;
class SpriteFrame;
} // namespace engine

namespace engine::extension {

class Scale9Sprite : public Node {
public:
    /// A new autoreleased window of the sprite-frame cache's frame `name`,
    /// default slicing; null (logged) when there is no such frame.
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name);

    /// Releases the nine pieces, then the batch node.
    ~Scale9Sprite() override;

    // ---- initialisers: a zero rect is the whole texture, zero insets are thirds ----

    /// An empty node; `setSpriteFrame` gives it its pieces later.
    [[nodiscard]] bool init() override;
    /// The whole image file `file`; false when it cannot be loaded.
    [[nodiscard]] virtual bool initWithFile(const std::string& file);
    [[nodiscard]] virtual bool initWithCapInsetsAndFile(const Rect& capInsets, const std::string& file);
    /// `rect` (points) of the image file `file`.
    [[nodiscard]] virtual bool initWithFileAndRect(const std::string& file, const Rect& rect);
    [[nodiscard]] virtual bool initWithFileRectAndCapInsets(const std::string& file, const Rect& rect,
                                                            const Rect& capInsets);
    /// `frame`'s region, rotated when the frame is; false for a null frame.
    [[nodiscard]] virtual bool initWithSpriteFrame(SpriteFrame* frame);
    [[nodiscard]] virtual bool initWithSpriteFrameAndCapInsets(SpriteFrame* frame, const Rect& capInsets);
    /// The sprite-frame cache's frame `name`; false when there is none.
    [[nodiscard]] virtual bool initWithSpriteFrameName(const std::string& name);
    [[nodiscard]] virtual bool initWithSpriteFrameNameAndCapInsets(const std::string& name, const Rect& capInsets);
    /// Slice `rect` of `batchNode`'s texture (retained); a null batch node
    /// makes an empty node. False when the pieces cannot be made.
    [[nodiscard]] virtual bool initWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, const Rect& capInsets);
    /// Like initWithBatchNode, `rect` stored turned by 90 degrees when `rotated`.
    [[nodiscard]] virtual bool initWithBatchNodeRotated(SpriteBatchNode* batchNode, const Rect& rect, bool rotated,
                                                        const Rect& capInsets);

    // ---- slicing -----------------------------------------------------------------

    /// Throw the old pieces away and cut nine new ones from `rect` of
    /// `batchNode`'s texture (which becomes the batch node); the content size
    /// becomes the region's. Colour and opacity set earlier are kept. False
    /// without a batch node or when a piece cannot be made.
    virtual bool updateWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, bool rotated,
                                     const Rect& capInsets);
    /// Re-slice `frame` (default insets) in a new batch node on its texture;
    /// the separate insets become 0 and the size the frame's. Nothing (logged)
    /// for a null frame.
    virtual void setSpriteFrame(SpriteFrame* frame);

    // ---- sizes and insets -----------------------------------------------------------

    /// The size of the sliced region.
    virtual Size getOriginalSize() const;
    virtual Size getPreferredSize() const;
    /// `setContentSize` and remember the size.
    virtual void setPreferredSize(const Size& size);
    /// The cap insets as last given (zero: thirds).
    virtual Rect getCapInsets() const;
    /// Re-slice with `capInsets`, keeping the content size.
    virtual void setCapInsets(const Rect& capInsets);
    virtual float getInsetLeft() const;
    /// Each inset setter stores its value and re-slices with the insets it
    /// makes: all four 0 mean thirds.
    virtual void setInsetLeft(float inset);
    virtual float getInsetTop() const;
    virtual void setInsetTop(float inset);
    virtual float getInsetRight() const;
    virtual void setInsetRight(float inset);
    virtual float getInsetBottom() const;
    virtual void setInsetBottom(float inset);

    // ---- Node ---------------------------------------------------------------------

    /// Always marks the layout dirty, even for the size already there.
    void setContentSize(const Size& size) override;
    /// Lay the pieces out first when the layout is dirty.
    void visit(CommandRenderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated) override;

    /// Colour and opacity reach every piece; ignored before the first slicing.
    void setOpacity(std::uint8_t opacity) override;
    void updateDisplayedOpacity(std::uint8_t parentOpacity) override;
    void setColor(const Color3B& color) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }

protected:
    Scale9Sprite() = default;

private:
    /// The pieces in reading order: the top row left to right, then the middle, then the bottom.
    enum Piece : std::size_t {
        TOP_LEFT, TOP, TOP_RIGHT, LEFT, CENTRE, RIGHT, BOTTOM_LEFT, BOTTOM, BOTTOM_RIGHT, PIECE_COUNT
    };

    /// Make the batch node `batchNode` a child (the background), replacing the old one.
    void adoptBatchNode(SpriteBatchNode* batchNode);
    /// Release the pieces and take them out of the batch node.
    void dropPieces();
    /// Cut the nine pieces from `_spriteRect` by `_capInsetsInternal`; false when one fails.
    bool makePieces();
    /// Place and scale the pieces to fill the content size.
    void updatePositions();
    /// The cap insets the four separate insets stand for, then `setCapInsets`.
    void updateCapInset();
    /// Call `step` on every piece held by the batch node.
    template <class Step>
    void forEachPiece(Step step);

    bool _spritesGenerated = false;
    Rect _spriteRect;
    bool _spriteFrameRotated = false;
    /// The centre piece within the region, after clamping.
    Rect _capInsetsInternal;
    bool _positionsAreDirty = false;
    RefPtr<SpriteBatchNode> _scale9Image;          // also a child
    std::array<RefPtr<Sprite>, PIECE_COUNT> _pieces; // released before the batch node that draws them
    bool _opacityModifyRGB = false;
    Size _originalSize;
    Size _preferredSize;
    Rect _capInsets;
    float _insetLeft = 0.0f;
    float _insetTop = 0.0f;
    float _insetRight = 0.0f;
    float _insetBottom = 0.0f;
};

} // namespace engine::extension

/// Usage:
/// \code
/// auto* window = Scale9Sprite::createWithSpriteFrameName("window.png"); // autoreleased
/// window->setContentSize(Size(250, 120));   // corners keep their size
/// window->setAnchorPoint(Point(0, 1));
/// window->addChild(caption);                 // drawn over the window
/// window->setColor(Color3B(255, 255, 128));  // tints all nine pieces
/// layer->addChild(window);
/// \endcode
