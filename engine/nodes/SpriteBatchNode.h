#pragma once
/// Draws many sprites of one texture with one draw call.
///
/// Every sprite of the batch (its children and their descendants) keeps its
/// quad in the batch node's texture atlas, in the order the scene graph would
/// draw them: the descendant at position i of `getDescendants` has atlas index
/// i. Each frame the batch node rewrites the quads of the sprites that moved
/// and queues one batch command for the whole atlas; its children are never
/// visited one by one. Only sprites may be children.
///
/// Ownership: owns its atlas (which retains the texture); retains its
/// children like any node; `descendants` are borrowed from the children.
///
/// Main thread only.

#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "engine/render/BatchCommand.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/TextureProtocol.h"

#include <string>
#include <vector>

namespace engine {

class Sprite;
class Texture2D;
class TextureAtlas;

class SpriteBatchNode : public Node, public TextureProtocol {
public:
    /// Atlas capacity taken when 0 is asked for.
    static constexpr int DEFAULT_CAPACITY = 29;

    /// A new autoreleased batch node drawing `texture` with room for
    /// `capacity` quads (DEFAULT_CAPACITY for 0); null (logged) when there is
    /// no texture or the atlas cannot be made.
    static SpriteBatchNode* createWithTexture(Texture2D* texture, int capacity = 0);
    /// `createWithTexture` of the texture cache's texture for the image file `path`.
    static SpriteBatchNode* createWithFile(const std::string& path, int capacity = 0);

    /// The sprites still held become free sprites.
    ~SpriteBatchNode() override;

    /// "<SpriteBatchNode | tag = %d>".
    std::string getDescription() const override;

    /// An empty texture and the default capacity.
    [[nodiscard]] bool init() override;
    /// Make the atlas for `texture` (DEFAULT_CAPACITY quads for 0); false
    /// without a texture or when the atlas fails.
    [[nodiscard]] virtual bool initWithTexture(Texture2D* texture, int capacity);

    /// The atlas holding the quads; owned by the batch node.
    TextureAtlas* getTextureAtlas() const { return _textureAtlas.get(); }
    /// Every sprite of the batch in atlas order; not retained.
    const std::vector<Sprite*>& getDescendants() const { return _descendants; }

    // ---- TextureProtocol -------------------------------------------------

    /// The atlas's texture.
    Texture2D* getTexture() const override;
    /// The atlas draws `texture`; straight alpha blending when it has no premultiplied alpha.
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    // ---- children --------------------------------------------------------

    /// Add a sprite (refused, with a log line, for other nodes) and append its
    /// quads, and those of its descendants, to the atlas.
    void addChildWithZOrderAndTag(Node* child, int z, int tag) override;
    /// Take the child's quads out of the atlas, then remove it.
    void removeChild(Node* child, bool cleanup = true) override;
    /// Every sprite becomes free again and the atlas is emptied.
    void removeAllChildrenWithCleanup(bool cleanup) override;
    /// Nothing when `z` is already the child's z order.
    void reorderChild(Node* child, int z) override;
    /// Sort the children and, when their order changed, the atlas with them.
    void sortAllChildren() override;

    /// Mark the child order dirty (`dirty` true); sprites call this when they reorder.
    void reorderBatch(bool dirty);

    /// Append `sprite` and its descendants, depth first, at the end of the atlas.
    void appendChild(Sprite* sprite);
    /// Remove the quads of `sprite` and its descendants; they become free sprites.
    void removeSpriteFromAtlas(Sprite* sprite);

    /// Add `sprite` as a child (z `z`, tag `tag`) that stands for the quad at
    /// index `z`, which its owner wrote: no quad is added. For labels.
    void addSpriteWithoutQuad(Sprite* sprite, int z, int tag);
    /// Insert the quad of `sprite` (not a child) at `index`, growing the
    /// atlas as needed; the sprite joins this batch to write it. For labels,
    /// which stamp all their letters with one sprite.
    void insertQuadFromSprite(Sprite* sprite, int index);

    // ---- drawing ---------------------------------------------------------

    /// Rewrite the quads that moved and queue one batch command; nothing for an empty atlas.
    void draw(CommandRenderer* renderer, const Mat4& transform, bool transformUpdated) override;

protected:
    SpriteBatchNode();

    /// Sort and draw: the children are drawn as quads of the atlas, not visited.
    void visitChildrenAndDraw(CommandRenderer* renderer, bool transformUpdated) override;

private:
    /// Grow the atlas by a third (29 → 40 → 54 → 73); false (logged) when it cannot.
    bool increaseAtlasCapacity();
    /// Give `sprite` and its descendants their places in drawing order from `index` on.
    void updateAtlasIndex(Sprite* sprite, int& index);
    /// `sprite` takes atlas index `index`, swapping quads with whoever had it.
    void takeAtlasIndex(Sprite* sprite, int& index);
    void swapEntries(int oldIndex, int newIndex);
    /// Detach every descendant from the batch and empty the atlas.
    void releaseDescendants();

    RefPtr<TextureAtlas> _textureAtlas;
    BlendFunc _blendFunc = BlendFunc::PREMULTIPLIED_ALPHA;
    BatchCommand _batchCommand;
    std::vector<Sprite*> _descendants; // not retained
};

} // namespace engine

/// Usage:
/// \code
/// SpriteBatchNode* stars = SpriteBatchNode::createWithTexture(starTexture, 0);
/// for (int i = 0; i < 100; ++i) {
///     Sprite* star = Sprite::createWithTexture(starTexture);
///     star->setPosition(Point(10.0f * i, 200));
///     stars->addChild(star);          // its quad joins the atlas
/// }
/// layer->addChild(stars);             // one draw call for all hundred
/// \endcode
