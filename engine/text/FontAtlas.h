#pragma once
/// What a label draws from: page textures and, for every character the label
/// may show, a letter definition (see AtlasLetter).
///
/// Fonts with ready-made pages (bitmap fonts, character maps) fill the atlas
/// when they make it. A FreeType font's atlas renders each new character into
/// a 1024 × 1024 page buffer, packs them in rows, opens a new page when one is
/// full and uploads the rows it wrote, one upload per page per call; it only
/// grows.
///
/// Ownership: the atlas retains its font and every page texture. Atlases are
/// shared through GlyphAtlasRegistry; an atlas destroyed any other way takes
/// its registry entry with it. Main thread only.
///
/// Usage:
/// \code
/// AtlasLetter letter;
/// if (atlas->getLetterDefinition(u'A', letter) && letter.valid)
///     draw(atlas->getTexture(letter.page), letter.U, letter.V, letter.width, letter.height);
/// \endcode

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Map.h"
#include "engine/text/AtlasLetter.h"
#include "engine/text/FontFreeType.h"
#include "engine/text/GlyphPacker.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Font;
class Texture2D;

class FontAtlas : public Ref {
public:
    /// Pixels along each side of a FreeType page.
    static constexpr int PAGE_SIZE = 1024;

    /// An atlas serving `font` (retained). For a FreeType font: its line
    /// height, a zeroed page buffer and page 0 (A8, or AI88 when outlined);
    /// other fonts fill the atlas themselves.
    explicit FontAtlas(Font* font);

    /// Releases the font and every page, and leaves the registry.
    ~FontAtlas() override;

    /// Store `letter` under its character, replacing an earlier definition.
    void addLetterDefinition(const AtlasLetter& letter);

    /// A known character: its definition (valid or not) copied to `letter`,
    /// true. A missing one: only `letter`'s valid flag cleared, false.
    bool getLetterDefinition(char16_t character, AtlasLetter& letter) const;

    /// Store `texture` (retained) as page `page`, replacing an earlier one.
    void addTexture(Texture2D* texture, int page);

    /// The texture of page `page`, or null.
    Texture2D* getTexture(int page) const;

    void setCommonLineHeight(float height) { _commonLineHeight = height; }

    /// The distance between rows of text, in font pixels.
    float getCommonLineHeight() const { return _commonLineHeight; }

    /// The font this atlas serves (retained by the atlas).
    Font* getFont() const { return _font.get(); }

    /// Make definitions for the characters of `text` that have none yet;
    /// false, with nothing changed, for a font that cannot render on demand.
    bool prepareLetters(const char16_t* text);

    /// The FreeType font's ascender, in pixels; 0 for other fonts.
    int getFontAscender() const { return _fontAscender; }

private:
    /// The page buffer and what is packed into it: FreeType fonts only.
    struct RenderState {
        explicit RenderState(int lineHeight) : packer(PAGE_SIZE, lineHeight) {}
        std::vector<unsigned char> buffer;
        int bytesPerPixel = 1;
        GlyphPacker packer;
        /// Rows of the current page written since the last upload.
        int dirtyTop = 0;
        int dirtyBottom = 0;
    };

    void startPage(int page);
    void packLetter(const FontFreeType::GlyphBitmap& glyph, AtlasLetter& letter);
    void uploadDirtyRows(int page);

    RefPtr<Font> _font;
    FontFreeType* _freeType = nullptr;
    Map<int, Texture2D*> _pages;
    std::unordered_map<char16_t, AtlasLetter> _letters;
    float _commonLineHeight = 0.0f;
    int _fontAscender = 0;
    float _letterPadding = 0.0f;
    std::unique_ptr<RenderState> _render;
};

} // namespace engine
