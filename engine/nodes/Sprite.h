#pragma once
/// The node that shows one textured rectangle: a whole texture or a rectangle of it.
///
/// A free sprite keeps its quad in its own space and queues it every frame
/// with one quad command; the renderer moves it to world space and batches it
/// with its neighbours. A sprite added to a `SpriteBatchNode` is batched
/// instead: its quad lives in the batch node's atlas, in the batch node's
/// space, and is rewritten by `updateTransform` only when something moved it.
///
/// Ownership: retains its texture; refers to its batch node and that node's
/// atlas without retaining them (the batch node detaches its sprites before
/// it goes). A null texture stands for the shared 2 × 2 white texture.
///
/// Main thread only.

#include "engine/base/Mat4.h"
#include "engine/base/Point.h"
#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/core/Node.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/QuadCommand.h"
#include "engine/render/TextureProtocol.h"
#include "engine/render/TexturedQuad.h"

#include <string>

namespace engine {

class SpriteBatchNode;
class SpriteFrame;
class Texture2D;
class TextureAtlas;

class Sprite : public Node, public TextureProtocol {
public:
    /// Key of the shared white texture a sprite without a texture shows.
    static constexpr const char* WHITE_TEXTURE_KEY = "/engine_2x2_white_image";

    /// A new autoreleased sprite of the white texture with a zero rectangle.
    static Sprite* create();
    /// A new autoreleased sprite of the whole image file `path` (through the
    /// texture cache); null (logged) when it cannot be loaded.
    static Sprite* createWithFile(const std::string& path);
    /// A new autoreleased sprite of the whole `texture`; null (logged) on failure.
    static Sprite* createWithTexture(Texture2D* texture);
    /// A new autoreleased sprite of `rect` of `texture`, stored turned by 90
    /// degrees when `rotated`; null (logged) on failure.
    static Sprite* createWithTextureRectRotated(Texture2D* texture, const Rect& rect, bool rotated);
    /// A new autoreleased sprite showing `frame`; null for a null frame.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// `createWithSpriteFrame` of the sprite-frame cache's frame `name`.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    ~Sprite() override;

    /// "<Sprite | Tag = %d, TextureID = %d>", the texture of the batch when batched.
    std::string getDescription() const override;

    // ---- batch membership ------------------------------------------------

    /// The batch node that draws this sprite, null when it draws itself.
    virtual SpriteBatchNode* getBatchNode() const;
    /// Join `batchNode` (not retained) or, with null, become a free sprite
    /// again with its quad back in its own space. The batch node calls this.
    virtual void setBatchNode(SpriteBatchNode* batchNode);

    // ---- texture and rectangles --------------------------------------------

    /// Show the whole image file `path`, loaded through the texture cache.
    virtual void setTextureWithFile(const std::string& path);

    /// Show `rect` (points) of the texture, not rotated, at its own size.
    virtual void setTextureRect(const Rect& rect);
    /// Show `rect` (points), turned by 90 degrees in the texture when
    /// `rotated`; the content size becomes `untrimmedSize` and the quad is
    /// centred in it (plus the trimming offset).
    virtual void setTextureRectRotated(const Rect& rect, bool rotated, const Size& untrimmedSize);
    /// Store the rectangle the quad's positions are made from.
    virtual void setVertexRect(const Rect& rect);

    /// Show `frame` (retained by whoever holds it): its texture, rectangle,
    /// rotation, trimming offset and untrimmed size.
    virtual void setSpriteFrame(SpriteFrame* frame);
    /// `setSpriteFrame` of the sprite-frame cache's frame `name`; nothing when there is none.
    virtual void setSpriteFrameByName(const std::string& name);
    /// Whether `frame` is what the sprite shows: same rectangle, texture and offset.
    virtual bool isFrameDisplayed(SpriteFrame* frame) const;
    /// A new autoreleased frame of what the sprite shows.
    virtual SpriteFrame* getSpriteFrame() const;
    /// Second names of the frame setter and getter, for older subclasses.
    virtual void setSpriteFrameAlias(SpriteFrame* frame) { setSpriteFrame(frame); }
    virtual SpriteFrame* getSpriteFrameAlias() const { return getSpriteFrame(); }
    virtual SpriteFrame* getSpriteFrameAlias2() const { return getSpriteFrame(); }
    /// `setSpriteFrame` of frame `index` of the animation cache's animation `name`.
    virtual void setSpriteFrameFromAnimation(const std::string& animationName, std::size_t index);

    /// Whether the quad must be rewritten into the batch node's atlas.
    virtual bool isDirty() const;
    virtual void setDirty(bool dirty);

    // ---- initialisers ------------------------------------------------------

    /// The white texture, zero rectangle.
    [[nodiscard]] bool init() override;
    /// The whole texture.
    [[nodiscard]] virtual bool initWithTexture(Texture2D* texture);
    /// `rect` of the texture, not rotated.
    [[nodiscard]] virtual bool initWithTextureRect(Texture2D* texture, const Rect& rect);
    /// The frame's texture and rectangle, then the frame itself.
    [[nodiscard]] virtual bool initWithSpriteFrame(SpriteFrame* frame);
    /// The sprite-frame cache's frame `name`; false when there is none.
    [[nodiscard]] virtual bool initWithSpriteFrameName(const std::string& name);
    /// `rect` of the image file `path`; false when it cannot be loaded.
    [[nodiscard]] virtual bool initWithFileRect(const std::string& path, const Rect& rect);
    /// The whole image file `path`; false when it cannot be loaded.
    [[nodiscard]] virtual bool initWithFile(const std::string& path);
    /// Everything starts here: anchor at the centre, white vertices,
    /// premultiplied blending until the texture says otherwise.
    [[nodiscard]] virtual bool initWithTextureRectRotated(Texture2D* texture, const Rect& rect, bool rotated);

    /// Texture coordinates of `rect` (points) in the texture drawn: the batch
    /// node's when batched. Nothing without a texture.
    virtual void setTextureCoords(const Rect& rect);
    /// Premultiplied blending and opacity-modified colours when the texture
    /// has premultiplied alpha, straight alpha blending otherwise.
    virtual void updateBlendFunc();
    /// Mark the child order dirty here and on every ancestor up to the batch node.
    virtual void setReorderChildDirtyRecursively();
    /// Set `dirty` and `recursiveDirty` to `value`, and mark every child sprite dirty.
    virtual void setDirtyRecursively(bool value);

    // ---- TextureProtocol ---------------------------------------------------

    /// The white texture for null. Ignored while batched (the batch node's
    /// texture is drawn) and when unchanged.
    void setTexture(Texture2D* texture) override;
    Texture2D* getTexture() const override { return _texture.get(); }
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    /// Hidden or shown, the batched quad is written again.
    void setVisible(bool visible) override;

    // ---- Node: children ------------------------------------------------------

    /// A batched sprite accepts only sprites; they join its batch node.
    void addChildWithZOrderAndTag(Node* child, int z, int tag) override;
    /// A batched child's quad leaves the atlas first.
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    /// Tells the batch node to re-index its atlas when batched.
    void reorderChild(Node* child, int z) override;
    /// When batched, the children sort their own children as well.
    void sortAllChildren() override;

    // ---- Node: colour and drawing -------------------------------------------

    /// Whether the vertex colours are multiplied by the opacity.
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }

    /// Queue the quad unless the sprite lies wholly outside the window.
    void draw(CommandRenderer* renderer, const Mat4& transform, bool transformUpdated) override;
    /// Batched: rewrite the quad in the batch node's space when dirty, then
    /// the children.
    void updateTransform() override;

    // ---- state read by the batch node and by tests ----------------------------

    const TexturedQuad& getQuad() const { return _quad; }
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    const Point& getOffsetPosition() const { return _offsetPosition; }
    int getAtlasIndex() const { return _atlasIndex; }
    void setAtlasIndex(int index) { _atlasIndex = index; }
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    /// Batched and hidden through an invisible ancestor sprite.
    bool isShouldBeHidden() const { return _shouldBeHidden; }
    /// The result of the last culling test.
    bool isInsideBounds() const { return _insideBounds; }

protected:
    Sprite();

    /// Vertex colours from the displayed colour and opacity; a batched sprite
    /// writes its quad into the atlas.
    void updateColor() override;
    /// Mark the batched quad (and its children's) for rewriting after a move.
    void transformChanged() override;

private:
    /// The shared white texture, made and cached on first use.
    static Texture2D* whiteTexture();
    /// Corners of the vertex rectangle from `offsetPosition`, through `m`
    /// (null: as they are), at depth `z`.
    void setQuadPositions(const Mat4* m, float z);
    /// Whether the content box, seen through `transform`, touches `window` (points).
    bool isInWindow(const Mat4& transform, const Size& window) const;
    /// Copy the quad into the batch node's atlas at `atlasIndex`.
    void storeQuadInAtlas();

    TextureAtlas* _textureAtlas = nullptr; // the batch node's, not retained
    int _atlasIndex = -1;
    SpriteBatchNode* _batchNode = nullptr; // not retained
    bool _dirty = false;
    bool _recursiveDirty = false;
    bool _shouldBeHidden = false;
    Mat4 _transformToBatch;
    BlendFunc _blendFunc = BlendFunc::PREMULTIPLIED_ALPHA;
    RefPtr<Texture2D> _texture;
    QuadCommand _quadCommand;
    Rect _rect;
    bool _rectRotated = false;
    Point _offsetPosition;
    Point _unflippedOffsetPositionFromCenter;
    TexturedQuad _quad;
    bool _opacityModifyRGB = true;
    bool _insideBounds = true;
    /// The window size the last culling test saw: a resize tests again.
    Size _cullingWindow;
};

} // namespace engine

/// Usage:
/// \code
/// Sprite* hero = Sprite::createWithTexture(texture);   // autoreleased; retains the texture
/// hero->setTextureRect(Rect(0, 0, 32, 48));            // first cell of the sheet
/// hero->setPosition(Point(100, 80));                    // its centre sits there
/// hero->setColor(Color3B(255, 128, 128));               // tinted; opacity too
/// layer->addChild(hero);                                // drawn by its own quad command
///
/// SpriteBatchNode* crowd = SpriteBatchNode::createWithTexture(texture, 0);
/// crowd->addChild(Sprite::createWithTexture(texture));  // batched: one draw for all
/// \endcode
