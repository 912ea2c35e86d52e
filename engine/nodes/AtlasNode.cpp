/*
 * Sets up a texture atlas for equally sized tiles and queues its quads as a single draw command.
 * Initialisation creates the atlas first, because the texture, the tile counts and the drawing are
 * all reached through it. The texture's alpha kind sets the blend pair and decides whether colours
 * are scaled by opacity. Colour, opacity and the flag setters all end in setColor, which keeps the
 * unscaled colour beside the one handed to Node.
 */
#include "engine/nodes/AtlasNode.h"

#include "engine/base/Fail.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/render/CommandRenderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureAtlas.h"

#include <cmath>

namespace engine {
namespace {

std::uint8_t scaleByOpacity(std::uint8_t channel, std::uint8_t opacity)
{
    // The product is computed as int, so 255 * 255 does not overflow; the division truncates, so
    // 200 at opacity 128 gives 25600 / 255 = 100.
    return static_cast<std::uint8_t>(channel * opacity / 255);
}

} // namespace

bool AtlasNode::initWithTexture(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender)
{
    if (!texture || tileWidth < 1 || tileHeight < 1 || itemsToRender < 0)
        ENGINE_FAIL(false,
                    "needs a texture, a tile of at least 1 x 1 and a count of 0 or more "
                    "(texture %s, tile %d x %d, count %d)",
                    texture ? "given" : "none", tileWidth, tileHeight, itemsToRender);
    _itemWidth = tileWidth;
    _itemHeight = tileHeight;
    _colorUnmodified = Color3B::WHITE;
    _opacityModifyRGB = true;
    _blendFunc = BlendFunc::PREMULTIPLIED_ALPHA;

    // Built in a local first, so a failed initialisation leaves the node's current atlas in place;
    // adopt takes over the reference that new created.
    auto atlas = RefPtr<TextureAtlas>::adopt(new TextureAtlas());
    if (!atlas->initWithTexture(texture, itemsToRender))
        ENGINE_FAIL(false, "cannot make an atlas of %d quads", itemsToRender);
    _textureAtlas = std::move(atlas);

    // Runs after the defaults above, since it may replace both the blend pair and the flag.
    updateBlendFunc(texture);
    calculateMaxItems();
    _quadsToDraw = itemsToRender;
    setShaderProgram(ShaderCache::getInstance()->getProgram(BuiltinProgramKey::POSITION_TEXTURE_COLOR_NO_MVP));
    return true;
}

void AtlasNode::calculateMaxItems()
{
    const Texture2D* texture = getTexture();
    if (!texture)
        return;
    const Size size = _ignoreContentScaleFactor ? texture->getContentSizeInPixels() : texture->getContentSize();
    // Partial tiles at the edge are not counted: a width of 100 with tiles of 12 gives 8 per row.
    // The tile sizes must already be set, as they are the divisors.
    _itemsPerRow = static_cast<int>(std::floor(size.width / static_cast<float>(_itemWidth)));
    _itemsPerColumn = static_cast<int>(std::floor(size.height / static_cast<float>(_itemHeight)));
}

void AtlasNode::setIgnoreContentScaleFactor(bool ignore)
{
    // Stores the flag only; the tile counts keep their values until calculateMaxItems runs again.
    _ignoreContentScaleFactor = ignore;
}

void AtlasNode::updateAtlasValues() {}

const Color3B& AtlasNode::getColor() const
{
    return _opacityModifyRGB ? _colorUnmodified : Node::getColor();
}

void AtlasNode::setColor(const Color3B& color)
{
    // No early return, as in Node: the opacity may have changed since.
    _colorUnmodified = color;
    Color3B shown = color;
    if (_opacityModifyRGB) {
        shown.r = scaleByOpacity(color.r, _displayedOpacity);
        shown.g = scaleByOpacity(color.g, _displayedOpacity);
        shown.b = scaleByOpacity(color.b, _displayedOpacity);
    }
    Node::setColor(shown);
}

void AtlasNode::setOpacity(std::uint8_t opacity)
{
    Node::setOpacity(opacity);
    // Scaling restarts from the unscaled colour, so repeated opacity changes do not darken it step
    // by step or lose precision.
    if (_opacityModifyRGB)
        setColor(_colorUnmodified);
}

void AtlasNode::setOpacityModifyRGB(bool modify)
{
    if (modify == _opacityModifyRGB)
        return;
    // Copied before the flag changes, because getColor picks its source by that flag.
    const Color3B color = getColor();
    _opacityModifyRGB = modify;
    setColor(color);
}

bool AtlasNode::isOpacityModifyRGB() const
{
    return _opacityModifyRGB;
}

Texture2D* AtlasNode::getTexture() const
{
    return _textureAtlas ? _textureAtlas->getTexture() : nullptr;
}

void AtlasNode::setTexture(Texture2D* texture)
{
    if (!texture || !_textureAtlas)
        ENGINE_FAIL_VOID("needs a texture and an initialised node; it has no %s", !texture ? "texture" : "atlas");
    _textureAtlas->setTexture(texture);
    updateBlendFunc(texture);
}

void AtlasNode::setBlendFunc(const BlendFunc& blendFunc)
{
    _blendFunc = blendFunc;
}

const BlendFunc& AtlasNode::getBlendFunc() const
{
    return _blendFunc;
}

void AtlasNode::updateBlendFunc(const Texture2D* texture)
{
    if (!texture->hasPremultipliedAlpha())
        _blendFunc = BlendFunc::STRAIGHT_ALPHA;
    _opacityModifyRGB = texture->hasPremultipliedAlpha();
}

void AtlasNode::draw(CommandRenderer* renderer, const Mat4& transform, bool transformUpdated)
{
    (void)transformUpdated;
    if (!_textureAtlas)
        return;
    // The command is a member because the renderer is handed its address and runs it later.
    _quadCommand.init(_globalZOrder, _textureAtlas->getTexture()->getName(), getShaderProgram(), _blendFunc,
                      _textureAtlas->getQuadsForUpdate(), _quadsToDraw, transform);
    renderer->addCommand(&_quadCommand);
}

} // namespace engine
