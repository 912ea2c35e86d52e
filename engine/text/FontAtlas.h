#pragma once
/// What a label draws from: page textures and, for every character the label
/// may show, a letter definition (see AtlasLetter).
///
/// Fonts with ready-made pages (bitmap fonts, character maps) fill the atlas
/// when they make it.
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
#include "engine/core/Map.h"
#include "engine/text/AtlasLetter.h"

#include <unordered_map>

namespace engine {

class Font;
class Texture2D;

class FontAtlas : public Ref {
public:
    /// An empty atlas serving `font` (retained).
    explicit FontAtlas(Font* font);

    /// Releases the font and every page, and leaves the registry.
    ~FontAtlas() override;

    /// Store `letter` under its character, replacing an earlier definition.
    void addLetterDefinition(const AtlasLetter& letter);

    /// A known character: its definition (valid or not) copied to `letter`,
    /// true. A missing one: `letter` cleared to a zero-sized, invalid
    /// definition, false.
    bool getLetterDefinition(char16_t character, AtlasLetter& letter) const;

    /// Store `texture` (retained) as page `page`, replacing an earlier one.
    void addTexture(Texture2D* texture, int page);

    /// The texture of page `page`, or null.
    Texture2D* getTexture(int page) const;

    void setCommonLineHeight(float height) { _commonLineHeight = height; }

    /// The distance between rows of text, in font pixels.
    float getCommonLineHeight() const { return _commonLineHeight; }

    /// The font this atlas serves (retained by the atlas).
    Font* getFont() const { return _font; }

    /// Make definitions for the characters of `text` that have none yet;
    /// false, with nothing changed, for a font that cannot render on demand.
    bool prepareLetters(const char16_t* text);

private:
    Font* _font;
    Map<int, Texture2D*> _pages;
    std::unordered_map<char16_t, AtlasLetter> _letters;
    float _commonLineHeight = 0.0f;
};

} // namespace engine
