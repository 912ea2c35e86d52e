#include "engine/text/FontAtlas.h"

#include "engine/render/Texture2D.h"
#include "engine/text/Font.h"
#include "engine/text/GlyphAtlasRegistry.h"

namespace engine {

FontAtlas::FontAtlas(Font* font) : _font(font)
{
    _font->retain();
}

FontAtlas::~FontAtlas()
{
    GlyphAtlasRegistry::forgetAtlas(this);
    _font->release();
}

void FontAtlas::addLetterDefinition(const AtlasLetter& letter)
{
    _letters[letter.character] = letter;
}

bool FontAtlas::getLetterDefinition(char16_t character, AtlasLetter& letter) const
{
    auto found = _letters.find(character);
    if (found == _letters.end()) {
        // A label reads the size and advance even of a missing letter: none of them may be stale.
        letter = AtlasLetter();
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

bool FontAtlas::prepareLetters(const char16_t*)
{
    return false;
}

} // namespace engine
