/*
 * Turns a string into one textured quad per byte, with glyphs taken from a grid texture.
 * initWithString and setString both lead to applyString, which secures room in the atlas, stores
 * the text, has updateAtlasValues lay out the quads and then sets the content size and the count
 * to draw. updateColor recolours the existing quads without laying them out again. The atlas grows
 * with longer texts but is not shrunk for shorter ones, so it can hold more quads than the text
 * has characters.
 */
#include "engine/nodes/LabelAtlas.h"

#include "engine/base/CreateWith.h"
#include "engine/base/Fail.h"
#include "engine/base/StringFormat.h"
#include "engine/core/Director.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureAtlas.h"
#include "engine/render/TexturedQuad.h"

namespace engine {
namespace {

Color4B withOpacity(const Color3B& color, std::uint8_t opacity)
{
    return Color4B(color.r, color.g, color.b, opacity);
}

void setQuadColor(TexturedQuad& quad, const Color4B& color)
{
    quad.topLeft.color = quad.bottomLeft.color = quad.topRight.color = quad.bottomRight.color = color;
}

// Texture coordinates of one tile, in 0..1 of the texture.
struct TileCoords {
    // top is the smaller number, because tile rows are counted from v = 0 downwards.
    float left, right, top, bottom;
};

// The quad of character `index`: a cell of `width` × `height` from the left.
// A character without a tile gets a cell of no area, which draws nothing.
TexturedQuad makeQuad(int index, float width, float height, const TileCoords* tile, const Color4B& color)
{
    TexturedQuad quad;
    const float left = static_cast<float>(index) * width;
    // Without a tile all four corners meet in one point: index 2 at width 12 gives (24, 0) four
    // times. The next character still starts at 36, so the blank keeps its column.
    const float right = tile ? left + width : left;
    const float top = tile ? height : 0.0f;
    quad.bottomLeft.position = {left, 0, 0};
    quad.bottomRight.position = {right, 0, 0};
    quad.topLeft.position = {left, top, 0};
    quad.topRight.position = {right, top, 0};
    if (tile) {
        quad.topLeft.texCoord = {tile->left, tile->top};
        quad.topRight.texCoord = {tile->right, tile->top};
        quad.bottomLeft.texCoord = {tile->left, tile->bottom};
        quad.bottomRight.texCoord = {tile->right, tile->bottom};
    }
    setQuadColor(quad, color);
    return quad;
}

bool fitsInAtlas(const std::string& text)
{
    // Compared as std::size_t, before callers narrow the length to int, so an enormous text cannot
    // slip through as a small or negative number.
    if (text.size() <= static_cast<std::size_t>(TextureAtlas::MAX_CAPACITY))
        return true;
    ENGINE_FAIL(false, "a text of %zu characters is more than an atlas holds (%d)", text.size(),
                TextureAtlas::MAX_CAPACITY);
}

} // namespace

LabelAtlas* LabelAtlas::create()
{
    return createWith("LabelAtlas::create", new LabelAtlas(), [](LabelAtlas* label) { return label->init(); });
}

bool LabelAtlas::initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                                int startCharMap)
{
    if (!fitsInAtlas(text) || !initWithTexture(texture, itemWidth, itemHeight, static_cast<int>(text.size())))
        return false;
    // Must be stored before applyString, since updateAtlasValues counts tiles from this code.
    _mapStartChar = startCharMap;
    // Not setString, whose equality test would skip the layout for an empty first text or for a
    // label initialised again with the text it already has.
    return applyString(text);
}

void LabelAtlas::setString(const std::string& text)
{
    if (text == _string)
        return;
    applyString(text);
}

const std::string& LabelAtlas::getString() const
{
    return _string;
}

std::string LabelAtlas::getDescription() const
{
    return formatString("<LabelAtlas | Tag = %d, Label = '%s'>", _tag, _string.c_str());
}

bool LabelAtlas::applyString(const std::string& text)
{
    if (!_textureAtlas)
        ENGINE_FAIL(false, "the label has no texture yet for '%s'", text.c_str());
    if (!fitsInAtlas(text))
        return false;
    const int length = static_cast<int>(text.size());
    if (length > _textureAtlas->getCapacity() && !_textureAtlas->resizeCapacity(length))
        ENGINE_FAIL(false, "cannot grow the atlas to %d quads for '%s'", length, text.c_str());
    // Stored only once there is room, so a refused text leaves the previous string in place. It
    // must come before updateAtlasValues, which reads _string and not the argument.
    _string = text;
    updateAtlasValues();
    setContentSize(Size(static_cast<float>(length * _itemWidth), static_cast<float>(_itemHeight)));
    // updateAtlasValues does not lower the atlas's total, so going from 5 characters to 3 leaves
    // two old quads behind; this count follows the text.
    _quadsToDraw = length;
    return true;
}

void LabelAtlas::updateAtlasValues()
{
    const int length = static_cast<int>(_string.size());
    // An empty text needs no quads; applyString still sets the content width and the draw count to
    // 0 after this return.
    if (!_textureAtlas || length == 0 || length > _textureAtlas->getCapacity())
        return;
    const Texture2D* texture = _textureAtlas->getTexture();
    const float textureWide = static_cast<float>(texture->getPixelsWide());
    const float textureHigh = static_cast<float>(texture->getPixelsHigh());
    // Converts the tile size to texture pixels: at a content scale of 2 a tile 12 wide spans 24
    // pixels, or 12 when the factor is ignored.
    const float scale = _ignoreContentScaleFactor ? 1.0f : Director::getInstance()->getContentScaleFactor();
    const float tileWide = static_cast<float>(_itemWidth) * scale;
    const float tileHigh = static_cast<float>(_itemHeight) * scale;
    const int tileCount = _itemsPerRow * _itemsPerColumn;
    const Color4B color = withOpacity(_displayedColor, _displayedOpacity);

    TexturedQuad* quads = _textureAtlas->getQuadsForUpdate();
    for (int i = 0; i < length; ++i) {
        // Through unsigned char, because bytes above 127 would be negative where char is signed.
        const int code = static_cast<unsigned char>(_string[static_cast<std::size_t>(i)]);
        // With '.' (46) as the first tile, '0' (48) gives tile 2, while a space (32) gives -14,
        // which wraps to 242.
        const int tile = static_cast<unsigned char>(code - _mapStartChar);
        // NOTE: a code below the first tile's wraps around to a high tile
        // number; it has no glyph of its own (the space in "GL calls:"), so it
        // draws blank, as does a tile past the end of the texture.
        const bool hasTile = code >= _mapStartChar && tile < tileCount;
        TileCoords coords{};
        // With no tiles per row tileCount is 0 and hasTile is false, so the division and modulo by
        // _itemsPerRow are not reached.
        if (hasTile) {
            // For tiles 12 pixels wide, 16 to a row in a texture 192 wide, tile 18 lies in column
            // 2 of row 1: left is 24 / 192 = 0.125 and right 0.1875.
            coords.left = static_cast<float>(tile % _itemsPerRow) * tileWide / textureWide;
            coords.right = coords.left + tileWide / textureWide;
            coords.top = static_cast<float>(tile / _itemsPerRow) * tileHigh / textureHigh;
            coords.bottom = coords.top + tileHigh / textureHigh;
        }
        quads[i] = makeQuad(i, static_cast<float>(_itemWidth), static_cast<float>(_itemHeight),
                            hasTile ? &coords : nullptr, color);
    }
    // The quads were written straight into the array, so the total has to be raised to take in the
    // new ones.
    if (_textureAtlas->getTotalQuads() < length)
        _textureAtlas->increaseTotalQuadsBy(length - _textureAtlas->getTotalQuads());
}

void LabelAtlas::updateColor()
{
    if (!_textureAtlas)
        return;
    const Color4B color = withOpacity(_displayedColor, _displayedOpacity);
    // Runs over the atlas's total, so quads left from a longer text are recoloured too.
    for (int i = 0; i < _textureAtlas->getTotalQuads(); ++i) {
        // Works on a copy, which carries the position and texture coordinates over unchanged when
        // it is stored back.
        TexturedQuad quad = _textureAtlas->getQuads()[i];
        setQuadColor(quad, color);
        _textureAtlas->storeQuad(&quad, i);
    }
}

} // namespace engine
