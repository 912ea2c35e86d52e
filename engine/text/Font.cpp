/*
 * Keeps a font's choice of prepared characters and supplies the text helpers that fonts share. The
 * choice is a type plus an optional own text; a stored text wins over the type when the collection
 * is read, and the two built-in texts are generated on first use. The UTF-16 helpers return newly
 * allocated arrays, and the kerning helper leaves the amount for each pair to a callback.
 */
#include "engine/text/Font.h"

#include "engine/base/Utf.h"

#include <algorithm>

namespace engine {
namespace {

// The printable ASCII characters, then a space.
const char* neheGlyphs()
{
    // Built once and kept in a static, so the returned pointer stays valid after the call.
    static const std::string text = [] {
        std::string glyphs;
        for (char c = '!'; c <= '~'; ++c)
            glyphs += c;
        return glyphs + ' ';
    }();
    return text.c_str();
}

// The double quote and the exclamation mark swapped, the rest of printable
// ASCII, the Latin-1 letters and signs from U+00A1 to U+00FE (UTF-8), a space.
const char* asciiGlyphs()
{
    static const std::string text = [] {
        std::string glyphs = "\"!";
        for (char c = '#'; c <= '~'; ++c)
            glyphs += c;
        // Every code in this range fits two UTF-8 bytes: U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 |
        // 0x29 = 0xA9.
        for (unsigned code = 0xA1; code <= 0xFE; ++code) {
            glyphs += static_cast<char>(0xC0 | (code >> 6));
            glyphs += static_cast<char>(0x80 | (code & 0x3F));
        }
        return glyphs + ' ';
    }();
    return text.c_str();
}

} // namespace

Font::~Font() = default;

void Font::setCurrentGlyphCollection(GlyphCollection glyphs, const char* customGlyphs)
{
    _glyphCollection = glyphs;
    _customGlyphs.reset();
    const bool keepsText = glyphs == GlyphCollection::DYNAMIC || glyphs == GlyphCollection::CUSTOM;
    if (keepsText && customGlyphs)
        _customGlyphs = customGlyphs;
}

const char* Font::getCurrentGlyphCollection() const
{
    // This pointer lasts only until the collection is set again, which resets the string.
    if (_customGlyphs)
        return _customGlyphs->c_str();
    switch (_glyphCollection) {
    case GlyphCollection::NEHE:
        return neheGlyphs();
    case GlyphCollection::ASCII:
        return asciiGlyphs();
    default:
        return nullptr;
    }
}

int Font::getUTF16TextLength(const char16_t* text) const
{
    return utf16Length(text);
}

std::unique_ptr<char16_t[]> Font::getUTF16Text(const char* text, int& outNumLetters) const
{
    int units = 0;
    std::unique_ptr<char16_t[]> converted = utf8ToUtf16(text, -1, &units);
    // On a failed conversion the caller's count keeps its old value.
    if (converted)
        outNumLetters = units;
    return converted;
}

std::unique_ptr<char16_t[]> Font::getUTF16Substring(const char16_t* text, int first, int last) const
{
    const int length = getUTF16TextLength(text);
    // Both ends are inclusive, yet a single unit (first equal to last) is refused. For "Lv.12", 3
    // to 4 gives "12".
    if (first < 0 || first >= last || last >= length)
        return nullptr;
    const int count = last - first + 1;
    auto units = std::make_unique<char16_t[]>(static_cast<size_t>(count) + 1);
    std::copy(text + first, text + last + 1, units.get());
    units[static_cast<size_t>(count)] = 0;
    return units;
}

std::unique_ptr<int[]> Font::kerningForPairs(const char16_t* text, int& outNumLetters,
                                             const std::function<int(char16_t, char16_t)>& pairKerning)
{
    // Set before the early return, so that empty text reports 0.
    outNumLetters = utf16Length(text);
    if (outNumLetters == 0)
        return nullptr;
    auto amounts = std::make_unique<int[]>(static_cast<size_t>(outNumLetters));
    amounts[0] = 0;
    for (int i = 1; i < outNumLetters; ++i)
        amounts[static_cast<size_t>(i)] = pairKerning(text[i - 1], text[i]);
    return amounts;
}

} // namespace engine
