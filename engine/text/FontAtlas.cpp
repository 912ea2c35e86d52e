/*
 * Builds and serves the glyph pages of a font. With a FreeType font, preparing a text renders each
 * unknown character into one memory buffer that stands for the current page, records where it
 * landed, and uploads the touched rows to that page's texture. When the packer moves to a new
 * page, the old rows go up first and the buffer is cleared for reuse. Any other font gets no
 * render state, so its pages and letters come only through the add methods.
 */
#include "engine/text/FontAtlas.h"

#include "engine/base/Fail.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/render/Texture2D.h"
#include "engine/text/Font.h"
#include "engine/text/GlyphAtlasRegistry.h"
#include "engine/text/GlyphStats.h"

#include <algorithm>

namespace engine {

// The cast yields null for any other kind of font, and the null pointer then marks an atlas that
// cannot render. Page 0 is started last because it reads the buffer and its pixel size.
FontAtlas::FontAtlas(Font* font) : _font(font), _freeType(dynamic_cast<FontFreeType*>(font))
{
    if (!_freeType)
        return;
    _commonLineHeight = static_cast<float>(_freeType->getFontMaxHeight());
    _fontAscender = _freeType->getFontAscender();
    // A distance field reaches past the glyph on every side.
    _letterPadding = _freeType->isDistanceFieldEnabled() ? 2.0f * FontFreeType::DISTANCE_MAP_SPREAD : 0.0f;
    _render = std::make_unique<RenderState>(static_cast<int>(_commonLineHeight));
    // An outlined font takes two bytes per pixel, which doubles the buffer from 1024 * 1024 to
    // 2097152 bytes.
    _render->bytesPerPixel = _freeType->getOutlineSize() > 0 ? 2 : 1;
    _render->buffer.assign(static_cast<size_t>(PAGE_SIZE) * PAGE_SIZE * _render->bytesPerPixel, 0);
    startPage(0);
}

FontAtlas::~FontAtlas()
{
    GlyphAtlasRegistry::forgetAtlas(this);
}

void FontAtlas::addLetterDefinition(const AtlasLetter& letter)
{
    _letters[letter.character] = letter;
}

bool FontAtlas::getLetterDefinition(char16_t character, AtlasLetter& letter) const
{
    GlyphStats::addLookup();
    auto found = _letters.find(character);
    if (found == _letters.end()) {
        // The rest of the definition is the caller's: a label lays a missing
        // letter out from a fresh one.
        letter.valid = false;
        return false;
    }
    letter = found->second;
    return true;
}

void FontAtlas::addTexture(Texture2D* texture, int page)
{
    _pages.insert(page, texture);
}

Texture2D* FontAtlas::getTexture(int page) const
{
    return _pages.at(page);
}

bool FontAtlas::prepareLetters(const char16_t* text)
{
    if (!_freeType)
        return false;
    // An empty range at the pen's row: if every character is already known, nothing is uploaded at
    // the end.
    _render->dirtyTop = _render->dirtyBottom = _render->packer.getPenY();
    for (const char16_t* unit = text; unit && *unit; ++unit) {
        // Skips repeats within the text too, since each letter is stored as soon as it is handled.
        if (_letters.count(*unit))
            continue;
        FontFreeType::GlyphBitmap glyph;
        AtlasLetter letter;
        letter.character = *unit;
        if (_freeType->getGlyphBitmap(*unit, glyph) && !glyph.pixels.empty()) {
            GlyphStats::addGlyphsRendered(1);
            packLetter(glyph, letter);
        } else {
            // A character without a picture is still shown when it moves the pen (a space).
            letter.valid = glyph.xAdvance != 0;
            letter.xAdvance = glyph.xAdvance;
            _render->packer.skip();
        }
        // Stored even when not valid, so that a character without a picture is not rendered again
        // on the next call.
        _letters[letter.character] = letter;
    }
    // Covers the page in use at the end; pages filled along the way were uploaded by packLetter.
    uploadDirtyRows(_render->packer.getPage());
    return true;
}

void FontAtlas::packLetter(const FontFreeType::GlyphBitmap& glyph, AtlasLetter& letter)
{
    RenderState& render = *_render;
    // NOTE: cells take the rendered bitmap's size, not the metrics': an
    // unhinted bitmap (distance fields) can be a pixel larger than its metrics.
    const int padding = static_cast<int>(_letterPadding);
    const int width = glyph.width + padding;
    const int height = glyph.height + padding;
    int x = 0;
    int y = 0;
    // Read before placing, because the rows still waiting in the buffer belong to this page even
    // if the packer moves on.
    const int page = render.packer.getPage();
    const GlyphPacker::Result result = render.packer.place(width, height, x, y);
    if (result == GlyphPacker::Result::TOO_LARGE)
        ENGINE_FAIL_VOID("glyph U+%04X of %d x %d pixels is larger than a page of %d; not shown", letter.character,
                         width, height, PAGE_SIZE);
    // The order matters: clearing before the upload would lose the old page's last glyphs, and the
    // new texture is created from the cleared buffer.
    if (result == GlyphPacker::Result::NEW_PAGE) {
        uploadDirtyRows(page);
        std::fill(render.buffer.begin(), render.buffer.end(), 0);
        startPage(page + 1);
    }
    _freeType->renderCharAt(render.buffer.data(), PAGE_SIZE, x, y, glyph);
    render.dirtyTop = std::min(render.dirtyTop, y);
    // Clamped to the page so that the upload never reads past the end of the buffer.
    render.dirtyBottom = std::max(render.dirtyBottom, std::min(PAGE_SIZE, y + height));

    const float half = _letterPadding / 2.0f;
    const int bottom = static_cast<int>(_commonLineHeight - static_cast<float>(_fontAscender));
    const float scale = Director::getInstance()->getContentScaleFactor();
    // The padding surrounds the picture: its left edge sits that much before the glyph's.
    letter.offsetX = glyph.rect.origin.x - half;
    // Without padding, a line height of 40, ascender 30, origin y of -20 and height 25 give an
    // offsetY of 30 - 20 = 10 and a clipBottom of 10 - (-20 + 25) = 5.
    letter.offsetY = static_cast<float>(_fontAscender) + glyph.rect.origin.y - half;
    letter.clipBottom = static_cast<int>(static_cast<float>(bottom) - (glyph.rect.origin.y + height + half));
    // Position and size are divided by the content scale (x = 100 at scale 2 gives U = 50), while
    // the offsets and the advance stay undivided.
    letter.U = static_cast<float>(x) / scale;
    letter.V = static_cast<float>(y) / scale;
    letter.width = static_cast<float>(width) / scale;
    letter.height = static_cast<float>(height) / scale;
    letter.page = render.packer.getPage();
    letter.xAdvance = glyph.xAdvance;
    letter.valid = true;
}

void FontAtlas::startPage(int page)
{
    RenderState& render = *_render;
    // The texture starts out with the whole buffer, so no row is pending.
    render.dirtyTop = render.dirtyBottom = 0;
    const auto format = render.bytesPerPixel == 2 ? Texture2D::PixelFormat::AI88 : Texture2D::PixelFormat::A8;
    // The local pointer takes over the creation reference and drops it on return; the page map's
    // own reference then keeps the texture alive.
    const auto texture = RefPtr<Texture2D>::adopt(new Texture2D());
    if (!texture->initWithData(render.buffer.data(), static_cast<int>(render.buffer.size()), format, PAGE_SIZE,
                               PAGE_SIZE, Size(PAGE_SIZE, PAGE_SIZE)))
        ENGINE_FAIL_VOID("page %d of %d x %d cannot be made", page, PAGE_SIZE, PAGE_SIZE);
    addTexture(texture.get(), page);
}

void FontAtlas::uploadDirtyRows(int page)
{
    RenderState& render = *_render;
    Texture2D* texture = getTexture(page);
    // Without a texture for the page, or without new rows, there is nothing to send.
    if (!texture || render.dirtyBottom <= render.dirtyTop)
        return;
    const size_t rowBytes = static_cast<size_t>(PAGE_SIZE) * render.bytesPerPixel;
    // Whole rows are sent: for rows 40 to 70 at two bytes per pixel, the source starts at byte 40
    // * 2048 = 81920 and 30 rows follow.
    texture->updateWithData(render.buffer.data() + static_cast<size_t>(render.dirtyTop) * rowBytes, 0,
                            render.dirtyTop, PAGE_SIZE, render.dirtyBottom - render.dirtyTop);
    render.dirtyTop = render.dirtyBottom = render.packer.getPenY();
}

} // namespace engine
