/*
 * Keeps one textured quad in step with a sprite's rectangle, colour and transform, and brings it
 * to the screen in one of two ways, chosen by _batchNode. A free sprite keeps its corners in node
 * space, and draw queues them with the transform. A batched sprite has updateTransform compute
 * corners in the batch's space and store the quad in the atlas slot _atlasIndex. _dirty marks a
 * batched quad that must be rewritten, and _recursiveDirty keeps repeated changes from walking the
 * subtree again. The init methods all end in initWithTextureRectRotated, whose order of steps
 * matters.
 */
#include "engine/nodes/Sprite.h"

#include "engine/base/CreateWith.h"
#include "engine/base/Fail.h"
#include "engine/base/StringFormat.h"
#include "engine/core/Director.h"
#include "engine/nodes/Animation.h"
#include "engine/nodes/AnimationCache.h"
#include "engine/nodes/AnimationFrame.h"
#include "engine/nodes/SpriteBatchNode.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/platform/Image.h"
#include "engine/render/CommandRenderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureAtlas.h"
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

Color4B multiplied(const Color3B& color, std::uint8_t opacity, bool byOpacity)
{
    if (!byOpacity)
        return Color4B(color.r, color.g, color.b, opacity);
    // A channel of 200 at opacity 128 becomes 100, as the cast truncates. At opacity 255 the
    // factor is exactly 1 and the colour is unchanged.
    const float factor = opacity / 255.0f;
    return Color4B(static_cast<std::uint8_t>(color.r * factor), static_cast<std::uint8_t>(color.g * factor),
                   static_cast<std::uint8_t>(color.b * factor), opacity);
}

TextureCache* textureCache()
{
    return Director::getInstance()->getTextureCache();
}

Rect wholeTexture(const Texture2D* texture)
{
    // There is no null check here, so callers must test the texture first.
    const Size size = texture->getContentSize();
    return Rect(0, 0, size.width, size.height);
}

Vertex3F transformed(const Mat4* m, float x, float y, float z)
{
    // Without a matrix the corner stays in node space. With one, only x and y are transformed; z
    // is passed through as given.
    if (!m)
        return Vertex3F{x, y, z};
    return Vertex3F{x * m->m[0] + y * m->m[4] + m->m[12], x * m->m[1] + y * m->m[5] + m->m[13], z};
}

} // namespace

// ---- creation ----------------------------------------------------------------------

Sprite* Sprite::create()
{
    return createWith("Sprite::create", new Sprite(), [](Sprite* s) { return s->init(); });
}

Sprite* Sprite::createWithFile(const std::string& path)
{
    return createWith("Sprite::createWithFile", new Sprite(), [&](Sprite* s) { return s->initWithFile(path); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame)
{
    if (!frame)
        ENGINE_FAIL(nullptr, "no frame");
    return createWith("Sprite::createWithSpriteFrame", new Sprite(),
                      [frame](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name)
{
    // A null from the cache is caught by the frame check in createWithSpriteFrame, before any
    // sprite is built.
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

Sprite* Sprite::createWithTexture(Texture2D* texture)
{
    return createWith("Sprite::createWithTexture", new Sprite(),
                      [texture](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTextureRectRotated(Texture2D* texture, const Rect& rect, bool rotated)
{
    return createWith("Sprite::createWithTextureRectRotated", new Sprite(),
                      [&](Sprite* s) { return s->initWithTextureRectRotated(texture, rect, rotated); });
}

Sprite::Sprite()
{
    mat4Identity(&_transformToBatch);
}

Sprite::~Sprite() = default;

std::string Sprite::getDescription() const
{
    // In a batch the atlas supplies the texture, and setTexture leaves _texture alone, so the
    // atlas's texture is the one to report.
    const Texture2D* texture = _batchNode ? _textureAtlas->getTexture() : _texture.get();
    return formatString("<Sprite | Tag = %d, TextureID = %d>", _tag, texture ? int(texture->getName()) : 0);
}

bool Sprite::init()
{
    // The null texture is replaced by the white one in setTexture, so a plain sprite shows its
    // flat colour once it is given a size.
    return initWithTextureRectRotated(nullptr, Rect(), false);
}

bool Sprite::initWithTexture(Texture2D* texture)
{
    return initWithTextureRect(texture, texture ? wholeTexture(texture) : Rect());
}

bool Sprite::initWithFile(const std::string& path)
{
    Texture2D* texture = textureCache()->addImageFromPath(path);
    if (!texture)
        ENGINE_FAIL(false, "no texture from \"%s\"", path.c_str());
    return initWithTextureRect(texture, wholeTexture(texture));
}

bool Sprite::initWithFileRect(const std::string& path, const Rect& rect)
{
    Texture2D* texture = textureCache()->addImageFromPath(path);
    if (!texture)
        ENGINE_FAIL(false, "no texture from \"%s\"", path.c_str());
    return initWithTextureRect(texture, rect);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame)
{
    if (!frame || !initWithTextureRect(frame->getTexture(), frame->getRect()))
        return false;
    // The first set-up knows only texture and rectangle; this adds the frame's rotation, trim
    // offset and untrimmed size.
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name)
{
    return initWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

bool Sprite::initWithTextureRect(Texture2D* texture, const Rect& rect)
{
    return initWithTextureRectRotated(texture, rect, false);
}

bool Sprite::initWithTextureRectRotated(Texture2D* texture, const Rect& rect, bool rotated)
{
    if (!Node::init())
        return false;
    // Cleared before the setters below: with a batch set, setTexture would return early and
    // setTextureRectRotated would only mark the quad instead of writing its corners.
    _batchNode = nullptr;
    _recursiveDirty = false;
    setDirty(false);
    _opacityModifyRGB = true;
    _blendFunc = BlendFunc::PREMULTIPLIED_ALPHA;
    setAnchorPoint(Point(0.5f, 0.5f));
    _offsetPosition = Point::ZERO;
    _quad = TexturedQuad();
    // The corners are made opaque white by hand because setOpacityModifyRGB skips updateColor when
    // the flag, set to true above, already suits the texture.
    for (TexturedVertex* vertex : {&_quad.topLeft, &_quad.bottomLeft, &_quad.topRight, &_quad.bottomRight})
        vertex->color = Color4B(255, 255, 255, 255);
    setShaderProgram(ShaderCache::getInstance()->getProgram(BuiltinProgramKey::POSITION_TEXTURE_COLOR_NO_MVP));
    // The texture must be in place before the rectangle, since setTextureCoords divides by its
    // pixel size.
    setTexture(texture);
    setTextureRectRotated(rect, rotated, rect.size);
    setBatchNode(nullptr);
    // Both flags are set last because setBatchNode(nullptr) clears them. A sprite that then joins
    // a batch is written by its first updateTransform.
    _recursiveDirty = true;
    setDirty(true);
    return true;
}

// ---- texture and rectangles ------------------------------------------------------------

Texture2D* Sprite::whiteTexture()
{
    // All sprites without a texture share one white texture, found again under its key.
    if (Texture2D* cached = textureCache()->getTextureForKey(WHITE_TEXTURE_KEY))
        return cached;
    static const unsigned char white[2 * 2 * 4] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                   0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    auto* image = new Image();
    Texture2D* texture = nullptr;
    // If the pixels are refused the result stays null, and setTexture then leaves the sprite with
    // no texture at all.
    if (image->initWithRawData(white, sizeof white, 2, 2, 8, false))
        texture = textureCache()->addImageWithKey(image, WHITE_TEXTURE_KEY);
    // Drops this function's own reference, whether or not a texture was made.
    image->release();
    return texture;
}

void Sprite::setTextureWithFile(const std::string& path)
{
    Texture2D* texture = textureCache()->addImageFromPath(path);
    // A failed load still goes through, which gives a free sprite the white texture; the rectangle
    // then stays as it was.
    setTexture(texture);
    if (texture)
        setTextureRect(wholeTexture(texture));
}

void Sprite::setTexture(Texture2D* texture)
{
    if (!texture)
        texture = whiteTexture();
    // A batched sprite draws from the atlas, so the call is ignored there. Setting the same
    // texture again also returns here, which preserves a blend function chosen with setBlendFunc;
    // a different texture overwrites it.
    if (_batchNode || _texture == texture)
        return;
    _texture.reset(texture);
    updateBlendFunc();
}

void Sprite::updateBlendFunc()
{
    const bool premultiplied = _texture && _texture->hasPremultipliedAlpha();
    _blendFunc = premultiplied ? BlendFunc::PREMULTIPLIED_ALPHA : BlendFunc::STRAIGHT_ALPHA;
    // The vertex colours must be multiplied by opacity exactly when the blend function expects
    // premultiplied colour, so both are changed together.
    setOpacityModifyRGB(premultiplied);
}

void Sprite::setBlendFunc(const BlendFunc& blendFunc)
{
    if (blendFunc != _blendFunc)
        _blendFunc = blendFunc;
}

void Sprite::setTextureRect(const Rect& rect)
{
    setTextureRectRotated(rect, false, rect.size);
}

void Sprite::setTextureRectRotated(const Rect& rect, bool rotated, const Size& untrimmedSize)
{
    // The flag must be stored before setTextureCoords, and the content size before the offset is
    // computed, because each is read further down.
    _rectRotated = rotated;
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);
    // Finds the lower left corner of the trimmed image inside the untrimmed box. A 60 by 40
    // rectangle in a 100 by 80 box with frame offset (5, -10) starts at (25, 10).
    _offsetPosition = Point(_unflippedOffsetPositionFromCenter.x + (_contentSize.width - rect.size.width) / 2,
                            _unflippedOffsetPositionFromCenter.y + (_contentSize.height - rect.size.height) / 2);
    // A batched quad needs the matrix to the batch, so its corners wait for updateTransform; a
    // free one can be written at once.
    if (_batchNode)
        setDirty(true);
    else
        setQuadPositions(nullptr, 0.0f);
}

void Sprite::setVertexRect(const Rect& rect)
{
    _rect = rect;
}

void Sprite::setTextureCoords(const Rect& rect)
{
    const Texture2D* texture = _batchNode ? _textureAtlas->getTexture() : _texture.get();
    if (!texture)
        return;
    // Rectangles are in points and textures are measured in pixels, hence the scale.
    const float scale = Director::getInstance()->getContentScaleFactor();
    const float x = rect.origin.x * scale;
    const float y = rect.origin.y * scale;
    const float width = rect.size.width * scale;
    const float height = rect.size.height * scale;
    const auto wide = static_cast<float>(texture->getPixelsWide());
    const auto high = static_cast<float>(texture->getPixelsHigh());
    const float left = x / wide;
    const float top = y / high;
    // A rotated image lies on its side: its width runs down the texture and its height runs to the
    // right. At scale 1 in a 200 by 100 texture, a 60 by 40 rectangle at (10, 20) spans 0.05 to
    // 0.25 across and 0.2 to 0.8 down. The corners are assigned so that the sprite appears
    // upright.
    if (_rectRotated) {
        const float right = (x + height) / wide;
        const float bottom = (y + width) / high;
        _quad.bottomLeft.texCoord = {left, top};
        _quad.bottomRight.texCoord = {left, bottom};
        _quad.topLeft.texCoord = {right, top};
        _quad.topRight.texCoord = {right, bottom};
    } else {
        const float right = (x + width) / wide;
        const float bottom = (y + height) / high;
        _quad.bottomLeft.texCoord = {left, bottom};
        _quad.bottomRight.texCoord = {right, bottom};
        _quad.topLeft.texCoord = {left, top};
        _quad.topRight.texCoord = {right, top};
    }
}

void Sprite::setQuadPositions(const Mat4* m, float z)
{
    const float x1 = _offsetPosition.x;
    const float y1 = _offsetPosition.y;
    // _rect keeps the upright width and height even for a rotated frame, so no swap is needed
    // here.
    const float x2 = x1 + _rect.size.width;
    const float y2 = y1 + _rect.size.height;
    _quad.bottomLeft.position = transformed(m, x1, y1, z);
    _quad.bottomRight.position = transformed(m, x2, y1, z);
    _quad.topLeft.position = transformed(m, x1, y2, z);
    _quad.topRight.position = transformed(m, x2, y2, z);
}

// ---- sprite frames --------------------------------------------------------------------

void Sprite::setSpriteFrame(SpriteFrame* frame)
{
    if (!frame)
        return;
    // Stored first because setTextureRectRotated works out _offsetPosition from it.
    _unflippedOffsetPositionFromCenter = frame->getOffset();
    Texture2D* texture = frame->getTexture();
    if (_texture != texture)
        setTexture(texture);
    _rectRotated = frame->isRotated();
    setTextureRectRotated(frame->getRect(), _rectRotated, frame->getUntrimmedSize());
}

void Sprite::setSpriteFrameByName(const std::string& name)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    // setSpriteFrame ignores null silently, so the check here is what gets an unknown name logged.
    if (!frame)
        ENGINE_FAIL_VOID("no frame \"%s\"", name.c_str());
    setSpriteFrame(frame);
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const
{
    const Texture2D* texture = frame ? frame->getTexture() : nullptr;
    // Textures are matched by GL name and the rectangle and offset with a tolerance. Rotation and
    // untrimmed size take no part in the comparison.
    return frame && frame->getRect().isNearlyEqual(_rect) && texture && _texture && texture->getName() == _texture->getName()
        && frame->getOffset().isNearlyEqual(_unflippedOffsetPositionFromCenter);
}

SpriteFrame* Sprite::getSpriteFrame() const
{
    // The frame is built from the sprite's present state, with points turned back into pixels: at
    // scale 2 a 50 point width becomes 100.
    const float scale = Director::getInstance()->getContentScaleFactor();
    const Rect rect(_rect.origin.x * scale, _rect.origin.y * scale, _rect.size.width * scale,
                    _rect.size.height * scale);
    const Point offset(_unflippedOffsetPositionFromCenter.x * scale, _unflippedOffsetPositionFromCenter.y * scale);
    const Size size(_contentSize.width * scale, _contentSize.height * scale);
    return SpriteFrame::createWithTextureInPixels(_texture.get(), rect, _rectRotated, offset, size);
}

void Sprite::setSpriteFrameFromAnimation(const std::string& animationName, std::size_t index)
{
    Animation* animation = AnimationCache::getInstance()->getAnimation(animationName);
    // Checked before the frame is fetched: with three frames, index 3 is refused, and so is any
    // index into an empty animation.
    if (!animation || index >= animation->getFrames().size())
        ENGINE_FAIL_VOID("no frame %zu of \"%s\"", index, animationName.c_str());
    setSpriteFrame(animation->getFrames().at(index)->getSpriteFrame());
}

bool Sprite::isDirty() const
{
    return _dirty;
}

void Sprite::setDirty(bool dirty)
{
    _dirty = dirty;
}

// ---- batch membership ----------------------------------------------------------------

SpriteBatchNode* Sprite::getBatchNode() const
{
    return _batchNode;
}

void Sprite::setBatchNode(SpriteBatchNode* batchNode)
{
    _batchNode = batchNode;
    if (batchNode) {
        mat4Identity(&_transformToBatch);
        // Joining leaves _atlasIndex alone; until it is zero or more, storeQuadInAtlas writes
        // nothing.
        _textureAtlas = batchNode->getTextureAtlas();
        return;
    }
    _textureAtlas = nullptr;
    _atlasIndex = -1;
    _recursiveDirty = false;
    setDirty(false);
    // The corners may still be in batch space. They must return to node space because draw passes
    // the transform separately, and it would otherwise be applied twice.
    setQuadPositions(nullptr, 0.0f);
}

void Sprite::storeQuadInAtlas()
{
    if (_textureAtlas && _atlasIndex >= 0)
        _textureAtlas->storeQuad(&_quad, _atlasIndex);
}

void Sprite::updateTransform()
{
    if (_dirty) {
        // In a batch, a parent other than the batch node is itself a sprite, since
        // addChildWithZOrderAndTag refuses other nodes. The unchecked cast depends on that.
        const auto* parentSprite = _parent != _batchNode ? static_cast<const Sprite*>(_parent) : nullptr;
        if (!_visible || (parentSprite && parentSprite->_shouldBeHidden)) {
            // The atlas slot is kept while hidden, so the quad is collapsed to a single point and
            // covers no pixels.
            _quad.bottomLeft.position = _quad.bottomRight.position = Vertex3F{0, 0, 0};
            _quad.topLeft.position = _quad.topRight.position = Vertex3F{0, 0, 0};
            _shouldBeHidden = true;
        } else {
            _shouldBeHidden = false;
            // The parent's matrix already includes its own ancestors, so one multiplication is
            // enough, provided the parent was updated first. A parent moved by (100, 50) and a
            // child by (10, 0) put the child at (110, 50).
            if (parentSprite)
                mat4Multiply(&_transformToBatch, &parentSprite->_transformToBatch, &getNodeToParentTransform());
            else
                _transformToBatch = getNodeToParentTransform();
            setQuadPositions(&_transformToBatch, _positionZ);
        }
        storeQuadInAtlas();
        _recursiveDirty = false;
        setDirty(false);
    }
    // Comes last so that this sprite's matrix and _shouldBeHidden are current before control
    // leaves for the base class; child sprites read both.
    Node::updateTransform();
}

// ---- transform -----------------------------------------------------------------------------

void Sprite::transformChanged()
{
    // A set flag means the subtree was already marked, so several moves before the next
    // updateTransform cost one walk.
    if (_recursiveDirty)
        return;
    _recursiveDirty = true;
    setDirty(true);
    if (!_children.empty())
        setDirtyRecursively(true);
}

void Sprite::setDirtyRecursively(bool value)
{
    _recursiveDirty = value;
    setDirty(value);
    for (Node* child : _children) {
        // Children that are not sprites hold no quad to rewrite and are passed over with
        // everything below them.
        if (auto* sprite = dynamic_cast<Sprite*>(child))
            sprite->setDirtyRecursively(true);
    }
}

void Sprite::setVisible(bool visible)
{
    Node::setVisible(visible);
    // Hidden or shown, the batched quad is written again.
    transformChanged();
}

// ---- children --------------------------------------------------------------------------

void Sprite::addChildWithZOrderAndTag(Node* child, int z, int tag)
{
    if (_batchNode) {
        auto* sprite = dynamic_cast<Sprite*>(child);
        // Refused before anything is changed. A null child fails the cast and is refused as well.
        if (!sprite)
            ENGINE_FAIL_VOID("refused, a batched sprite takes only sprites");
        _batchNode->appendChild(sprite);
        // Without the mark, sortAllChildren would return early and leave the new child unsorted.
        if (!_reorderChildDirty)
            setReorderChildDirtyRecursively();
    }
    Node::addChildWithZOrderAndTag(child, z, tag);
}

void Sprite::removeChild(Node* child, bool cleanup)
{
    auto* sprite = dynamic_cast<Sprite*>(child);
    // The membership test keeps a sprite belonging to another parent in its atlas. The slot is
    // given up while the child is still in _children, before the base class lets go of it.
    if (_batchNode && sprite && _children.contains(child))
        _batchNode->removeSpriteFromAtlas(sprite);
    Node::removeChild(child, cleanup);
}

void Sprite::removeAllChildrenWithCleanup(bool cleanup)
{
    if (_batchNode) {
        // Must run before the base call, which empties the list walked here.
        for (Node* child : _children) {
            if (auto* sprite = dynamic_cast<Sprite*>(child))
                _batchNode->removeSpriteFromAtlas(sprite);
        }
    }
    Node::removeAllChildrenWithCleanup(cleanup);
}

void Sprite::reorderChild(Node* child, int z)
{
    // While the flag is set, further reorders go straight to the base class.
    if (_batchNode && !_reorderChildDirty) {
        setReorderChildDirtyRecursively();
        _batchNode->reorderBatch(true);
    }
    Node::reorderChild(child, z);
}

void Sprite::setReorderChildDirtyRecursively()
{
    if (_reorderChildDirty)
        return;
    _reorderChildDirty = true;
    // Every sprite up to the batch node must be marked, because sortAllChildren stops at an
    // unmarked one and would not reach this level. The first call marks the whole chain and later
    // ones return at once. The loop ends before the batch node, which is not a sprite.
    for (Node* node = _parent; node && node != _batchNode; node = node->getParent())
        static_cast<Sprite*>(node)->setReorderChildDirtyRecursively();
}

void Sprite::sortAllChildren()
{
    if (!_reorderChildDirty)
        return;
    Node::sortAllChildren();
    // The children of a batched sprite share the batch's drawing order, so the sort continues down
    // through them.
    if (_batchNode) {
        for (Node* child : _children)
            child->sortAllChildren();
    }
}

// ---- colour ---------------------------------------------------------------------------

void Sprite::setOpacityModifyRGB(bool modify)
{
    if (modify == _opacityModifyRGB)
        return;
    // Stored before updateColor, which reads it to decide whether to multiply.
    _opacityModifyRGB = modify;
    updateColor();
}

void Sprite::updateColor()
{
    const Color4B color = multiplied(_displayedColor, _displayedOpacity, _opacityModifyRGB);
    _quad.bottomLeft.color = _quad.bottomRight.color = color;
    _quad.topLeft.color = _quad.topRight.color = color;
    // A free sprite's quad is read at its next draw, so nothing more is needed.
    if (!_batchNode)
        return;
    // With no slot yet, the quad is marked for updateTransform to store later. With one, the new
    // colour goes to the atlas at once, without recomputing the corners.
    if (_atlasIndex == -1)
        setDirty(true);
    else
        storeQuadInAtlas();
}

// ---- drawing ---------------------------------------------------------------------------

bool Sprite::isInWindow(const Mat4& transform, const Size& window) const
{
    const float* m = transform.m;
    const float hx = _contentSize.width / 2;
    const float hy = _contentSize.height / 2;
    // The centre of the content box in world space, measured from the centre of the window.
    const float x = hx * m[0] + hy * m[4] + m[12] - window.width / 2;
    const float y = hx * m[1] + hy * m[5] + m[13] - window.height / 2;
    const float ex = hx * std::max(std::fabs(m[0] + m[4]), std::fabs(m[0] - m[4]));
    const float ey = hy * std::max(std::fabs(m[1] + m[5]), std::fabs(m[1] - m[5]));
    // In a window 800 wide, an unrotated, unscaled sprite 100 wide whose centre lies 430 to the
    // right gives 380, less than 400, and shows. At 450 it only touches the border and does not.
    return std::fabs(x) - ex < window.width / 2 && std::fabs(y) - ey < window.height / 2;
}

void Sprite::draw(CommandRenderer* renderer, const Mat4& transform, bool transformUpdated)
{
    const Size& window = Director::getInstance()->getWinSize();
    // The window size is compared as well because a resize changes the answer even when the sprite
    // has not moved. Otherwise the stored result is used again.
    if (transformUpdated || window != _cullingWindow) {
        _cullingWindow = window;
        _insideBounds = isInWindow(transform, window);
    }
    if (!_insideBounds || !renderer)
        return;
    // The quad is passed in node space together with the transform, as a run of one quad.
    _quadCommand.init(_globalZOrder, _texture ? _texture->getName() : 0, _shaderProgram.get(), _blendFunc, &_quad, 1,
                      transform);
    renderer->addCommand(&_quadCommand);
}

} // namespace engine
