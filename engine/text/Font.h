#pragma once
/// The base of every font: a factory for the atlas a label draws from, and the
/// answers to kerning questions for a run of text.
///
/// A font also names the characters worth preparing before any text asks for
/// them (its glyph collection); fonts that render on demand use it to fill
/// their atlas up front, fonts with ready-made pages ignore it.
///
/// Ownership: arrays returned by the UTF-16 and kerning operations belong to
/// the caller; so does the creation reference of an atlas from
/// `createFontAtlas`. Main thread only.
///
/// Usage:
/// \code
/// int units = 0;
/// std::unique_ptr<char16_t[]> text = font->getUTF16Text("Lv.12", units);
/// std::unique_ptr<int[]> kerning = font->getHorizontalKerningForTextUTF16(text.get(), units);
/// FontAtlas* atlas = font->createFontAtlas(); // the caller's reference, or null
/// \endcode

#include "engine/base/Ref.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class FontAtlas;

class Font : public Ref {
public:
    /// Which characters to prepare in advance.
    enum class GlyphCollection : int { DYNAMIC = 0, NEHE = 1, ASCII = 2, CUSTOM = 3 };

    ~Font() override;

    /// A new atlas for this font (the caller's reference), or null when none
    /// can be made.
    [[nodiscard]] virtual FontAtlas* createFontAtlas() = 0;

    /// One kerning amount per unit of `text`: entry 0 is 0, entry i the amount
    /// of the pair (unit i - 1, unit i). `outNumLetters` gets the unit count.
    /// Null for null or empty text.
    virtual std::unique_ptr<int[]> getHorizontalKerningForTextUTF16(const char16_t* text,
                                                                    int& outNumLetters) const = 0;

    /// The UTF-8 text of the collection (the custom text when one is set,
    /// whatever the type), or null for a dynamic collection without text.
    virtual const char* getCurrentGlyphCollection() const;

    /// The tallest line the font can draw, in pixels; 0 when the font does
    /// not know.
    virtual int getFontMaxHeight() const { return 0; }

    /// The units of `text` before its terminating 0.
    virtual int getUTF16TextLength(const char16_t* text) const;

    /// `text` (UTF-8) as UTF-16 units; `outNumLetters` gets their count.
    virtual std::unique_ptr<char16_t[]> getUTF16Text(const char* text, int& outNumLetters) const;

    /// Units `first` to `last` (inclusive) of `text`, zero-terminated; null
    /// unless 0 <= first < last < length of `text`.
    virtual std::unique_ptr<char16_t[]> getUTF16Substring(const char16_t* text, int first, int last) const;

    /// Choose the collection. NEHE and ASCII keep no custom text; dynamic and
    /// custom copy `customGlyphs` when it is given.
    void setCurrentGlyphCollection(GlyphCollection glyphs, const char* customGlyphs = nullptr);

    /// The collection's type.
    GlyphCollection getGlyphCollection() const { return _glyphCollection; }

protected:
    /// The ASCII collection, no custom text.
    Font() = default;

    /// The kerning array every font hands out: one entry per unit of `text`,
    /// entry 0 is 0 and entry i is `pairKerning` (unit i - 1, unit i);
    /// `outNumLetters` gets the unit count. Null (count 0) for null or empty text.
    static std::unique_ptr<int[]> kerningForPairs(const char16_t* text, int& outNumLetters,
                                                  const std::function<int(char16_t, char16_t)>& pairKerning);

private:
    GlyphCollection _glyphCollection = GlyphCollection::ASCII;
    std::optional<std::string> _customGlyphs;
};

} // namespace engine
