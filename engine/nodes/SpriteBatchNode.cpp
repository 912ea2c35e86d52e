/*
 * Keeps the quads of a whole sprite tree in one texture atlas and queues them as a single batch
 * command. For ordinary children, the order of _descendants, the atlas index held by each sprite
 * and the position of its quad must agree, so adding, removing and swapping change them together.
 * New sprites go to the end and mark the order dirty. The next visit sorts the children, hands out
 * indexes in drawing order, lets the sprites refresh their quads and then queues the command.
 * initWithTexture must succeed first, because adding children and drawing use the atlas without
 * testing it.
 */
#include "engine/nodes/SpriteBatchNode.h"

#include "engine/base/CreateWith.h"
#include "engine/base/Fail.h"
#include "engine/base/StringFormat.h"
#include "engine/core/Director.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/CommandRenderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureAtlas.h"
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

// The caller chooses what a premultiplied texture gets: the standard function during
// initialisation, the node's present one in setTexture. The texture must not be null.
BlendFunc blendFor(const Texture2D* texture, const BlendFunc& premultiplied)
{
    return texture->hasPremultipliedAlpha() ? premultiplied : BlendFunc::STRAIGHT_ALPHA;
}

/// The sprite and every sprite below it: the quads it brings into an atlas.
int countSprites(Node* node)
{
    // Starts at one for the node itself, so a sprite with two child sprites, one of which has a
    // child sprite of its own, counts 4. Nodes of other types are skipped with all below them,
    // just as appendChild skips them.
    int count = 1;
    for (Node* child : node->getChildren()) {
        if (dynamic_cast<Sprite*>(child))
            count += countSprites(child);
    }
    return count;
}

} // namespace

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, int capacity)
{
    return createWith("SpriteBatchNode::createWithTexture", new SpriteBatchNode(),
                      [&](SpriteBatchNode* batch) { return batch->initWithTexture(texture, capacity); });
}

SpriteBatchNode* SpriteBatchNode::createWithFile(const std::string& path, int capacity)
{
    // A null from the texture cache needs no test here, since initWithTexture refuses it and the
    // result is then null.
    return createWithTexture(Director::getInstance()->getTextureCache()->addImageFromPath(path), capacity);
}

SpriteBatchNode::SpriteBatchNode() = default;

SpriteBatchNode::~SpriteBatchNode()
{
    // The children outlive this node when someone else holds them; they must
    // not keep pointing at the atlas that goes now.
    for (Sprite* sprite : _descendants)
        sprite->setBatchNode(nullptr);
}

std::string SpriteBatchNode::getDescription() const
{
    return formatString("<SpriteBatchNode | tag = %d>", _tag);
}

bool SpriteBatchNode::init()
{
    auto* texture = new Texture2D();
    // The atlas retains the texture, so the reference from new is left to the autorelease pool.
    texture->autorelease();
    return initWithTexture(texture, 0);
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, int capacity)
{
    if (!texture)
        ENGINE_FAIL(false, "no texture");
    if (capacity == 0)
        capacity = DEFAULT_CAPACITY;
    auto atlas = RefPtr<TextureAtlas>::adopt(new TextureAtlas());
    if (!atlas->initWithTexture(texture, capacity))
        ENGINE_FAIL(false, "no atlas of %d quads", capacity);
    // Stored only once the atlas is ready, so a failed call leaves the member as it was.
    _textureAtlas = std::move(atlas);
    _blendFunc = blendFor(texture, BlendFunc::PREMULTIPLIED_ALPHA);
    _children.reserve(std::size_t(capacity));
    _descendants.reserve(std::size_t(capacity));
    setShaderProgram(ShaderCache::getInstance()->getProgram(BuiltinProgramKey::POSITION_TEXTURE_COLOR));
    return true;
}

// ---- TextureProtocol ---------------------------------------------------------------

Texture2D* SpriteBatchNode::getTexture() const
{
    return _textureAtlas->getTexture();
}

void SpriteBatchNode::setTexture(Texture2D* texture)
{
    _textureAtlas->setTexture(texture);
    // A null texture has no alpha format to ask about, so the blend function stays as it is.
    if (texture)
        _blendFunc = blendFor(texture, _blendFunc);
}

void SpriteBatchNode::setBlendFunc(const BlendFunc& blendFunc)
{
    if (blendFunc != _blendFunc)
        _blendFunc = blendFunc;
}

// ---- children --------------------------------------------------------------------------

void SpriteBatchNode::addChildWithZOrderAndTag(Node* child, int z, int tag)
{
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite)
        ENGINE_FAIL_VOID("refused, only sprites can be batched");
    // The whole subtree is counted before anything changes, so a sprite whose descendants would
    // not fit is refused as a unit instead of being added in part.
    if (countSprites(sprite) > TextureAtlas::MAX_CAPACITY - _textureAtlas->getTotalQuads())
        ENGINE_FAIL_VOID("refused, the atlas holds at most %d quads", TextureAtlas::MAX_CAPACITY);
    // Only a longer child list shows that the base class took the child; without that no quad may
    // enter the atlas.
    const std::size_t before = _children.size();
    Node::addChildWithZOrderAndTag(child, z, tag);
    if (_children.size() > before)
        appendChild(sprite);
}

void SpriteBatchNode::removeChild(Node* child, bool cleanup)
{
    if (!child || !_children.contains(child))
        return;
    // The atlas goes first because the base call may drop the last reference to the child. The
    // cast holds since addChildWithZOrderAndTag accepts only sprites.
    removeSpriteFromAtlas(static_cast<Sprite*>(child));
    Node::removeChild(child, cleanup);
}

void SpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup)
{
    // Sprites are detached while the children are still retained; after the base call the borrowed
    // pointers in _descendants may dangle, so they are only cleared.
    for (Sprite* sprite : _descendants)
        sprite->setBatchNode(nullptr);
    Node::removeAllChildrenWithCleanup(cleanup);
    _descendants.clear();
    if (_textureAtlas)
        _textureAtlas->removeAllQuads();
}

void SpriteBatchNode::reorderChild(Node* child, int z)
{
    if (z == child->getLocalZOrder())
        return;
    Node::reorderChild(child, z);
}

void SpriteBatchNode::reorderBatch(bool dirty)
{
    _reorderChildDirty = dirty;
}

bool SpriteBatchNode::increaseAtlasCapacity()
{
    const int capacity = _textureAtlas->getCapacity();
    // Integer division rounds down, and the added 4 makes even tiny capacities grow: 0 becomes 1
    // and 1 becomes 2. At the maximum, grown equals capacity and the call fails.
    const int grown = std::min((capacity * 4 + 4) / 3, TextureAtlas::MAX_CAPACITY);
    if (grown > capacity && _textureAtlas->resizeCapacity(grown))
        return true;
    ENGINE_FAIL(false, "the atlas cannot grow past %d quads", capacity);
}

void SpriteBatchNode::appendChild(Sprite* sprite)
{
    if (_textureAtlas->getTotalQuads() == _textureAtlas->getCapacity() && !increaseAtlasCapacity())
        return;
    // The sprite is placed last whatever its z order; this flag makes the next sortAllChildren
    // move it to its drawing position.
    _reorderChildDirty = true;
    sprite->setBatchNode(this);
    // The quad inserted below may still be in the sprite's own space; the dirty mark has
    // updateTransform rewrite it in the batch node's space before drawing.
    sprite->setDirty(true);
    _descendants.push_back(sprite);
    // With three descendants already listed, the new one gets index 3, the end of the atlas. Its
    // children follow through the recursion.
    const int index = static_cast<int>(_descendants.size() - 1);
    sprite->setAtlasIndex(index);
    _textureAtlas->insertQuad(&sprite->getQuad(), index);
    for (Node* child : sprite->getChildren()) {
        if (auto* childSprite = dynamic_cast<Sprite*>(child))
            appendChild(childSprite);
    }
}

void SpriteBatchNode::removeSpriteFromAtlas(Sprite* sprite)
{
    // A sprite at index -1 has no quad of its own to give back.
    if (sprite->getAtlasIndex() >= 0)
        _textureAtlas->removeQuadAtIndex(sprite->getAtlasIndex());
    sprite->setBatchNode(nullptr);
    const auto found = std::find(_descendants.begin(), _descendants.end(), sprite);
    if (found != _descendants.end()) {
        // Closes the gap: when B leaves A, B, C, D, the index of C drops from 2 to 1 and that of D
        // from 3 to 2. Children removed by the recursion below therefore already carry their
        // corrected indexes.
        for (auto later = found + 1; later != _descendants.end(); ++later)
            (*later)->setAtlasIndex((*later)->getAtlasIndex() - 1);
        _descendants.erase(found);
    }
    for (Node* child : sprite->getChildren()) {
        if (auto* childSprite = dynamic_cast<Sprite*>(child))
            removeSpriteFromAtlas(childSprite);
    }
}

void SpriteBatchNode::addSpriteWithoutQuad(Sprite* sprite, int z, int tag)
{
    // Here z is both the z order and the atlas index. The search keeps _descendants ascending by
    // index: with 0, 2 and 5 present, z 3 goes before the 5.
    sprite->setAtlasIndex(z);
    const auto before = std::find_if(_descendants.begin(), _descendants.end(),
                                     [z](const Sprite* descendant) { return descendant->getAtlasIndex() >= z; });
    _descendants.insert(before, sprite);
    // The base version is called directly because this class's override would append a quad for
    // the sprite.
    Node::addChildWithZOrderAndTag(sprite, z, tag);
    // The owner keeps the quads in order; sorting would shuffle them.
    _reorderChildDirty = false;
}

void SpriteBatchNode::insertQuadFromSprite(Sprite* sprite, int index)
{
    // Grows until the index fits and a quad is free, or growth fails: for index 45, a capacity of
    // 29 goes to 40 and then 54.
    while ((index >= _textureAtlas->getCapacity() || _textureAtlas->getTotalQuads() == _textureAtlas->getCapacity()) &&
           increaseAtlasCapacity()) {
    }
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    _textureAtlas->insertQuad(&sprite->getQuad(), index);
    // updateTransform rewrites a batched quad only when it is dirty, so the mark must precede the
    // call, and the batch node and index must be set by then.
    sprite->setDirty(true);
    sprite->updateTransform();
}

// ---- ordering ----------------------------------------------------------------------------

void SpriteBatchNode::sortAllChildren()
{
    if (!_reorderChildDirty)
        return;
    // Every level must be sorted before indexes are handed out, because updateAtlasIndex expects
    // children with negative z at the front of each list.
    Node::sortAllChildren();
    for (Node* child : _children)
        child->sortAllChildren();
    int index = 0;
    for (Node* child : _children)
        updateAtlasIndex(static_cast<Sprite*>(child), index);
}

void SpriteBatchNode::updateAtlasIndex(Sprite* sprite, int& index)
{
    // Children below z 0 are drawn before their parent, the rest after it.
    bool taken = false;
    // The index runs on through the recursion. From index 5, a parent with children at z -1, 0 and
    // 2 gives 5 to the first child, 6 to the parent, then 7 and 8 to the others.
    for (Node* child : sprite->getChildren()) {
        if (!taken && child->getLocalZOrder() >= 0) {
            takeAtlasIndex(sprite, index);
            taken = true;
        }
        updateAtlasIndex(static_cast<Sprite*>(child), index);
    }
    // Reached with no children, or with only negative ones, which all come before the sprite.
    if (!taken)
        takeAtlasIndex(sprite, index);
}

void SpriteBatchNode::takeAtlasIndex(Sprite* sprite, int& index)
{
    // NOTE: the order of arrival is kept: siblings of equal z must still sort
    // by it after the atlas is re-indexed.
    const int oldIndex = sprite->getAtlasIndex();
    sprite->setAtlasIndex(index);
    // Positions below index are already settled, so the sprite displaced from index moves to a
    // later place and gets its final one when the walk reaches it.
    if (oldIndex != index)
        swapEntries(oldIndex, index);
    ++index;
}

void SpriteBatchNode::swapEntries(int oldIndex, int newIndex)
{
    TexturedQuad* quads = _textureAtlas->getQuadsForUpdate();
    std::swap(quads[oldIndex], quads[newIndex]);
    // The displaced sprite is still at newIndex here, so its index must be set before the pointers
    // are swapped. Moving C to 0 in A, B, C gives A index 2 and leaves C, B, A.
    _descendants[std::size_t(newIndex)]->setAtlasIndex(oldIndex);
    std::swap(_descendants[std::size_t(oldIndex)], _descendants[std::size_t(newIndex)]);
}

// ---- drawing -------------------------------------------------------------------------------

void SpriteBatchNode::visitChildrenAndDraw(CommandRenderer* renderer, bool transformUpdated)
{
    // Sorting comes first because draw sends the quads in whatever order the atlas holds.
    sortAllChildren();
    draw(renderer, _modelViewTransform, transformUpdated);
}

void SpriteBatchNode::draw(CommandRenderer* renderer, const Mat4& transform, bool)
{
    if (_textureAtlas->getTotalQuads() == 0)
        return;
    // Runs even without a renderer, so the quads are brought up to date although nothing is
    // queued.
    for (Node* child : _children)
        child->updateTransform();
    if (!renderer)
        return;
    // The renderer receives a pointer, so the command is a member that outlives this call. The
    // quads are in the batch node's space, and one transform serves them all.
    _batchCommand.init(_globalZOrder, _shaderProgram.get(), _blendFunc, _textureAtlas.get(), transform);
    renderer->addCommand(&_batchCommand);
}

} // namespace engine
