/*
 * Cuts an image region into nine sprites and lays them out again when the node's size changes. The
 * initialisers funnel into initWithBatchNodeRotated, which leaves the slicing to
 * updateWithBatchNode; setSpriteFrame and the inset setters re-slice through that same method.
 * Slicing reads the region size and the clamped insets from members, so both are set before
 * makePieces runs. A size change marks the layout dirty, and visit places the pieces before it
 * draws. Colour and opacity reach the pieces through the batch node's children, so those setters
 * do nothing until there is a batch node.
 */
#include "engine/widgets/Scale9Sprite.h"

#include "engine/base/AffineTransform.h"
#include "engine/base/Fail.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatchNode.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"

#include <climits>

namespace engine::extension {
namespace {

/// Nine pieces and nothing else ever go into a window's batch node.
constexpr int BATCH_CAPACITY = 9;
// A quarter of a full turn in radians, pi / 2.
constexpr float QUARTER_TURN = 1.57079632679489661923f;

/// `value` limited to [low, high]; NaN becomes `low`, so no NaN reaches a piece.
float between(float value, float low, float high)
{
    if (!(value > low))
        return low;
    return value > high ? high : value;
}

/// The centre piece within a region of `region`: thirds for zero insets,
/// otherwise `insets` clamped so that every piece has a size of 0 or more.
Rect slicingInsets(const Rect& insets, const Size& region)
{
    // A negative or NaN side counts as 0, which keeps the upper bounds passed to `between` below
    // from falling under their lower bound of 0.
    const float width = region.width > 0.0f ? region.width : 0.0f;
    const float height = region.height > 0.0f ? region.height : 0.0f;
    if (insets.isNearlyEqual(Rect::ZERO))
        return Rect(width / 3, height / 3, width / 3, height / 3);
    const float left = between(insets.origin.x, 0.0f, width);
    const float top = between(insets.origin.y, 0.0f, height);
    // The centre gets at most what the left and top insets leave over. In a 30 x 30 region, insets
    // (10, 10, 40, 5) become (10, 10, 20, 5): the right column is 0 wide and the bottom row 15
    // high.
    return Rect(left, top, between(insets.size.width, 0.0f, width - left),
                between(insets.size.height, 0.0f, height - top));
}

/// Where each piece goes into the batch node: the centre first, the corners last.
struct Placement {
    std::size_t piece;
    int z;
    int tag;
};

} // namespace

// ---- creation ----------------------------------------------------------------------

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name)
{
    // Not createWith: this factory's failure line is the one callers and tests look for.
    auto* sprite = new Scale9Sprite();
    // The sprite joins the autorelease pool only once it is initialised, so on failure this
    // function still owns it alone and deletes it directly.
    if (!sprite->initWithSpriteFrameName(name)) {
        log("Scale9Sprite::createWithSpriteFrameName: Could not allocate Scale9Sprite()");
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

// Defined here, where Sprite and SpriteBatchNode are complete types; the header only declares
// them, and releasing the members needs their definitions.
Scale9Sprite::~Scale9Sprite() = default;

bool Scale9Sprite::init()
{
    // A null batch node skips the slicing, so this succeeds without any pieces.
    return initWithBatchNode(nullptr, Rect::ZERO, Rect::ZERO);
}

bool Scale9Sprite::initWithFile(const std::string& file)
{
    return initWithFileAndRect(file, Rect::ZERO);
}

bool Scale9Sprite::initWithCapInsetsAndFile(const Rect& capInsets, const std::string& file)
{
    return initWithFileRectAndCapInsets(file, Rect::ZERO, capInsets);
}

bool Scale9Sprite::initWithFileAndRect(const std::string& file, const Rect& rect)
{
    return initWithFileRectAndCapInsets(file, rect, Rect::ZERO);
}

bool Scale9Sprite::initWithFileRectAndCapInsets(const std::string& file, const Rect& rect, const Rect& capInsets)
{
    SpriteBatchNode* batchNode = SpriteBatchNode::createWithFile(file, BATCH_CAPACITY);
    if (!batchNode)
        ENGINE_FAIL(false, "no texture from \"%s\"", file.c_str());
    return initWithBatchNode(batchNode, rect, capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame)
{
    return initWithSpriteFrameAndCapInsets(frame, Rect::ZERO);
}

bool Scale9Sprite::initWithSpriteFrameAndCapInsets(SpriteFrame* frame, const Rect& capInsets)
{
    if (!frame)
        ENGINE_FAIL(false, "no sprite frame");
    SpriteBatchNode* batchNode = SpriteBatchNode::createWithTexture(frame->getTexture(), BATCH_CAPACITY);
    if (!batchNode)
        ENGINE_FAIL(false, "no texture from the sprite frame at (%g, %g)", frame->getRect().origin.x,
                    frame->getRect().origin.y);
    // The frame's rectangle has the size of the upright picture even when the frame is rotated;
    // makePieces works out where that picture lies in the sheet.
    return initWithBatchNodeRotated(batchNode, frame->getRect(), frame->isRotated(), capInsets);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& name)
{
    return initWithSpriteFrameNameAndCapInsets(name, Rect::ZERO);
}

bool Scale9Sprite::initWithSpriteFrameNameAndCapInsets(const std::string& name, const Rect& capInsets)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame)
        ENGINE_FAIL(false, "no sprite frame \"%s\"", name.c_str());
    return initWithSpriteFrameAndCapInsets(frame, capInsets);
}

bool Scale9Sprite::initWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, const Rect& capInsets)
{
    return initWithBatchNodeRotated(batchNode, rect, false, capInsets);
}

bool Scale9Sprite::initWithBatchNodeRotated(SpriteBatchNode* batchNode, const Rect& rect, bool rotated,
                                            const Rect& capInsets)
{
    // A window given something to slice must end up with its pieces; only
    // the empty node waits for setSpriteFrame.
    if (batchNode && !updateWithBatchNode(batchNode, rect, rotated, capInsets))
        return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    _positionsAreDirty = true;
    return true;
}

// ---- slicing -----------------------------------------------------------------------

bool Scale9Sprite::updateWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, bool rotated,
                                       const Rect& capInsets)
{
    // The new sprites know nothing of the node's tint, so its opacity and colour are kept here and
    // put on them at the end.
    const std::uint8_t opacity = getOpacity();
    const Color3B color = getColor();
    dropPieces();
    adoptBatchNode(batchNode);
    // By now the old pieces and the old batch node are gone, but the stored rectangle and insets
    // are untouched. Setting insets on an empty node also ends here.
    if (!_scale9Image)
        return false;
    // When the batch node is being reused, this takes out the previous nine sprites. A batch node
    // handed in with children of its own loses them too, which keeps its children equal to the
    // pieces.
    _scale9Image->removeAllChildrenWithCleanup(true);

    _capInsets = capInsets;
    _spriteFrameRotated = rotated;
    _spriteRect = rect;
    // `rect` may be a reference to `_spriteRect` itself, as in a call from setCapInsets, so it can
    // change with the assignment below and must not be read after it.
    if (rect.isNearlyEqual(Rect::ZERO)) {
        const Texture2D* texture = _scale9Image->getTexture();
        if (!texture)
            ENGINE_FAIL(false, "the batch node has no texture");
        const Size whole = texture->getContentSize();
        _spriteRect = Rect(0, 0, whole.width, whole.height);
    }
    _originalSize = _spriteRect.size;
    _preferredSize = _originalSize;
    // Uses the resolved region, not `rect`: a zero `rect` on a 90 x 60 texture gives a centre of
    // (30, 20, 30, 20).
    _capInsetsInternal = slicingInsets(capInsets, _originalSize);
    if (!makePieces())
        return false;

    setContentSize(_originalSize);
    // A reused batch node is already a child and must not be added twice. A new one is added only
    // now, after all its pieces were made.
    if (_scale9Image->getParent() != this) {
        addChild(_scale9Image.get());
        // The window is the background: it sorts before the children of its
        // z that others added before it arrived.
        _scale9Image->setOrderOfArrival(INT_MIN);
    }
    // The setters walk the batch node's children, so they must run after makePieces. The first
    // slicing has nothing to restore, because colour and opacity are ignored until then.
    if (_spritesGenerated) {
        setOpacity(opacity);
        setColor(color);
    }
    _spritesGenerated = true;
    return true;
}

void Scale9Sprite::dropPieces()
{
    for (RefPtr<Sprite>& piece : _pieces)
        piece.reset();
}

void Scale9Sprite::adoptBatchNode(SpriteBatchNode* batchNode)
{
    // Re-slicing with the same batch node leaves it attached, so it keeps its place among the
    // children.
    if (_scale9Image == batchNode)
        return;
    // Only the old batch node leaves: the children others added stay.
    if (_scale9Image && _scale9Image->getParent() == this)
        removeChild(_scale9Image.get(), true);
    // The old batch node is held until here, after its removal from the children. The new one
    // becomes a child later, in updateWithBatchNode.
    _scale9Image.reset(batchNode);
}

bool Scale9Sprite::makePieces()
{
    const float left = _capInsetsInternal.origin.x;
    const float top = _capInsetsInternal.origin.y;
    const float centreWidth = _capInsetsInternal.size.width;
    const float centreHeight = _capInsetsInternal.size.height;
    const float xs[3] = {0.0f, left, left + centreWidth};
    const float widths[3] = {left, centreWidth, _originalSize.width - (left + centreWidth)};
    const float ys[3] = {0.0f, top, top + centreHeight};
    const float heights[3] = {top, centreHeight, _originalSize.height - (top + centreHeight)};

    // A rotated region lies turned by a quarter in its sheet: the region's
    // top-left corner sits at the top right of the stored rectangle.
    const AffineTransform toTexture =
        _spriteFrameRotated
            ? affineRotate(affineTranslate(AffineTransform::IDENTITY, _spriteRect.origin.x + _spriteRect.size.height,
                                           _spriteRect.origin.y),
                           QUARTER_TURN)
            : affineTranslate(AffineTransform::IDENTITY, _spriteRect.origin.x, _spriteRect.origin.y);

    // All nine sprites are made before any is stored or added, so a failure part way leaves
    // `_pieces` empty and updatePositions has nothing to place.
    std::array<Sprite*, PIECE_COUNT> made{};
    for (std::size_t piece = 0; piece < PIECE_COUNT; ++piece) {
        // The reading order of `Piece` gives the grid cell: BOTTOM is 7, so column 1 and row 2.
        const Rect local(xs[piece % 3], ys[piece / 3], widths[piece % 3], heights[piece / 3]);
        // Turned by a quarter, a local point (x, y) lands at (right edge - y, top + x). For a
        // rotated 30 x 60 region at (100, 50) the right edge is 160, and the centre (10, 20, 10,
        // 20) covers x 120 to 140 and y 60 to 70, so its origin is (120, 60).
        const Point origin = rectApplyAffine(local, toTexture).origin;
        // Only the origin is taken from the turned rectangle. The size stays upright, 10 x 20 in
        // that example, because the sprite is told separately that its region is rotated.
        const Rect stored(origin.x, origin.y, local.size.width, local.size.height);
        made[piece] = Sprite::createWithTextureRectRotated(_scale9Image->getTexture(), stored, _spriteFrameRotated);
        if (!made[piece])
            ENGINE_FAIL(false, "piece %zu at (%g, %g), %g x %g could not be made", piece, stored.origin.x,
                        stored.origin.y, stored.size.width, stored.size.height);
    }

    // Each entry is piece, z and tag. Edges lie over the centre and corners over the edges, which
    // shows when a small window makes them overlap. Tags differ from piece indices: RIGHT is piece
    // 5 with tag 3.
    static constexpr Placement ORDER[PIECE_COUNT] = {
        {CENTRE, 0, 0},      {TOP, 1, 1},           {BOTTOM, 1, 4},
        {LEFT, 1, 2},        {RIGHT, 1, 3},         {TOP_LEFT, 2, 6},
        {TOP_RIGHT, 2, 5},   {BOTTOM_LEFT, 2, 8},   {BOTTOM_RIGHT, 2, 7},
    };
    for (const Placement& placement : ORDER) {
        _pieces[placement.piece].reset(made[placement.piece]);
        _scale9Image->addChildWithZOrderAndTag(made[placement.piece], placement.z, placement.tag);
    }
    return true;
}

void Scale9Sprite::updatePositions()
{
    // The sizes of these five are read below, so without them there is no layout. This is the
    // normal way out for an empty node.
    for (std::size_t piece : {TOP_LEFT, TOP_RIGHT, BOTTOM_RIGHT, BOTTOM_LEFT, CENTRE})
        if (!_pieces[piece])
            return;
    const Size topLeft = _pieces[TOP_LEFT]->getContentSize();
    const Size topRight = _pieces[TOP_RIGHT]->getContentSize();
    const Size bottomLeft = _pieces[BOTTOM_LEFT]->getContentSize();
    const Size bottomRight = _pieces[BOTTOM_RIGHT]->getContentSize();
    const Size centre = _pieces[CENTRE]->getContentSize();

    // Below the two corners the stretch goes negative and the middle draws
    // mirrored; a centre of no size has nothing to stretch and scales by 0,
    // with the corners at the node's edges.
    const float stretchedWidth = _contentSize.width - topLeft.width - topRight.width;
    const float stretchedHeight = _contentSize.height - topLeft.height - bottomRight.height;
    // A 30 x 30 region in thirds shown at 250 x 120 leaves 230 x 100 for the middle, so its 10 x
    // 10 centre scales by 23 across and 10 up.
    const float scaleX = centre.width > 0.0f ? stretchedWidth / centre.width : 0.0f;
    const float scaleY = centre.height > 0.0f ? stretchedHeight / centre.height : 0.0f;
    const float leftWidth = bottomLeft.width;
    const float bottomHeight = bottomLeft.height;

    const float xs[3] = {0.0f, leftWidth, leftWidth + stretchedWidth};
    // Node space has y up while the pieces are numbered from the top, so the top row gets the
    // largest y. In the same example the rows start at 110, 10 and 0, and the columns at 0, 10 and
    // 240.
    const float ys[3] = {bottomHeight + stretchedHeight, bottomHeight, 0.0f}; // rows from the top
    for (std::size_t piece = 0; piece < PIECE_COUNT; ++piece) {
        Sprite* sprite = _pieces[piece].get();
        if (!sprite)
            continue;
        const std::size_t column = piece % 3;
        const std::size_t row = piece / 3;
        // With the anchor at the lower left corner, the position is that corner and scaling grows
        // the piece right and up only, so neighbours meet exactly.
        sprite->setAnchorPoint(Point(0, 0));
        sprite->setPosition(Point(xs[column], ys[row]));
        if (column == 1)
            sprite->setScaleX(scaleX);
        if (row == 1)
            sprite->setScaleY(scaleY);
    }
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame)
{
    // A null frame leaves the present window as it is.
    if (!frame)
        ENGINE_FAIL_VOID("no sprite frame");
    SpriteBatchNode* batchNode = SpriteBatchNode::createWithTexture(frame->getTexture(), BATCH_CAPACITY);
    if (!batchNode)
        ENGINE_FAIL_VOID("no texture from the sprite frame at (%g, %g)", frame->getRect().origin.x,
                         frame->getRect().origin.y);
    updateWithBatchNode(batchNode, frame->getRect(), frame->isRotated(), Rect::ZERO);
    // Cleared directly, since going through the setters would slice the new frame again for each
    // inset.
    _insetLeft = _insetTop = _insetRight = _insetBottom = 0.0f;
}

// ---- sizes and insets ----------------------------------------------------------------

Size Scale9Sprite::getOriginalSize() const
{
    return _originalSize;
}

Size Scale9Sprite::getPreferredSize() const
{
    return _preferredSize;
}

void Scale9Sprite::setPreferredSize(const Size& size)
{
    setContentSize(size);
    _preferredSize = size;
}

Rect Scale9Sprite::getCapInsets() const
{
    // These are the insets as given, before clamping; the clamped ones are in
    // `_capInsetsInternal`.
    return _capInsets;
}

void Scale9Sprite::setCapInsets(const Rect& capInsets)
{
    // Slicing resets the content size to the region's, so a 250 x 120 window cut from a 30 x 30
    // region would otherwise shrink to 30 x 30.
    const Size kept = _contentSize;
    updateWithBatchNode(_scale9Image.get(), _spriteRect, _spriteFrameRotated, capInsets);
    setContentSize(kept);
}

float Scale9Sprite::getInsetLeft() const
{
    return _insetLeft;
}

void Scale9Sprite::setInsetLeft(float inset)
{
    _insetLeft = inset;
    // Each inset setter slices at once, so setting all four cuts the pieces four times; one
    // setCapInsets call does it once.
    updateCapInset();
}

float Scale9Sprite::getInsetTop() const
{
    return _insetTop;
}

void Scale9Sprite::setInsetTop(float inset)
{
    _insetTop = inset;
    updateCapInset();
}

float Scale9Sprite::getInsetRight() const
{
    return _insetRight;
}

void Scale9Sprite::setInsetRight(float inset)
{
    _insetRight = inset;
    updateCapInset();
}

float Scale9Sprite::getInsetBottom() const
{
    return _insetBottom;
}

void Scale9Sprite::setInsetBottom(float inset)
{
    _insetBottom = inset;
    updateCapInset();
}

void Scale9Sprite::updateCapInset()
{
    // Thirds apply only while all four are 0. In a 30 x 30 region a left inset of 8 alone gives
    // (8, 0, 22, 30): no top, bottom or right border is left.
    const bool none = _insetLeft == 0.0f && _insetTop == 0.0f && _insetRight == 0.0f && _insetBottom == 0.0f;
    setCapInsets(none ? Rect::ZERO
                      : Rect(_insetLeft, _insetTop, _spriteRect.size.width - _insetLeft - _insetRight,
                             _spriteRect.size.height - _insetTop - _insetBottom));
}

// ---- Node ------------------------------------------------------------------------------

void Scale9Sprite::setContentSize(const Size& size)
{
    Node::setContentSize(size);
    _positionsAreDirty = true;
}

void Scale9Sprite::visit(CommandRenderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated)
{
    // Several size changes between two frames cost one layout. It must come before Node::visit,
    // which draws the children where they then stand.
    if (_positionsAreDirty) {
        updatePositions();
        _positionsAreDirty = false;
    }
    Node::visit(renderer, parentTransform, parentTransformUpdated);
}

template <class Step>
void Scale9Sprite::forEachPiece(Step step)
{
    // Needs a batch node, so each caller checks for one first.
    for (Node* piece : _scale9Image->getChildren())
        step(piece);
}

void Scale9Sprite::setOpacity(std::uint8_t opacity)
{
    if (!_scale9Image)
        return;
    Node::setOpacity(opacity);
    forEachPiece([opacity](Node* piece) { piece->setOpacity(opacity); });
}

void Scale9Sprite::updateDisplayedOpacity(std::uint8_t parentOpacity)
{
    if (!_scale9Image)
        return;
    Node::updateDisplayedOpacity(parentOpacity);
    // The pieces already carry the node's own opacity from setOpacity, so they get the parent's
    // value as it came in, not one combined with the node's. updateDisplayedColor does the same
    // for colour.
    forEachPiece([parentOpacity](Node* piece) { piece->updateDisplayedOpacity(parentOpacity); });
}

void Scale9Sprite::setColor(const Color3B& color)
{
    if (!_scale9Image)
        return;
    Node::setColor(color);
    forEachPiece([&color](Node* piece) { piece->setColor(color); });
}

void Scale9Sprite::updateDisplayedColor(const Color3B& parentColor)
{
    if (!_scale9Image)
        return;
    Node::updateDisplayedColor(parentColor);
    forEachPiece([&parentColor](Node* piece) { piece->updateDisplayedColor(parentColor); });
}

void Scale9Sprite::setOpacityModifyRGB(bool modify)
{
    if (!_scale9Image)
        return;
    _opacityModifyRGB = modify;
    forEachPiece([modify](Node* piece) { piece->setOpacityModifyRGB(modify); });
}

} // namespace engine::extension
