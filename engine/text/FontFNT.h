#pragma once
/// A bitmap font: characters cut from a ready-made page image, placed as a
/// BMFont description file says (see BMFontConfiguration).
///
/// Ownership: the font retains its configuration, so a font that outlives
/// `purgeCachedData` (an autoreleased one, say) never points at a freed
/// description; the page texture belongs to the texture cache. Main thread only.
///
/// Usage:
/// \code
/// FontFNT* font = FontFNT::create("kana.dat", Point()); // autoreleased, or null
/// FontAtlas* atlas = font->createFontAtlas();           // the caller's reference
/// \endcode

#include "engine/base/Point.h"
#include "engine/base/RefPtr.h"
#include "engine/text/AtlasLetter.h"
#include "engine/text/BMFontConfiguration.h"
#include "engine/text/Font.h"

#include <string>

namespace engine {

class Texture2D;

class FontFNT : public Font {
public:
    /// The font of description `fntFilePath`, its characters moved on the page
    /// by `imageOffset` (pixels; divided by the content scale factor here).
    /// Autoreleased; null when the description cannot be parsed or its page
    /// image cannot be loaded (the parsed description stays cached). A missing
    /// description is logged here, once until the purge; a refused or
    /// malformed one where it was read.
    static FontFNT* create(const std::string& fntFilePath, const Point& imageOffset = Point());

    /// Release every cached description; the next font parses its file again
    /// and says again which of its files are missing.
    static void purgeCachedData();

    /// An atlas holding every character of the description and its page
    /// image as page 0; null (logged) for a description without characters
    /// or line height, or when the page image cannot be loaded.
    [[nodiscard]] FontAtlas* createFontAtlas() override;

    std::unique_ptr<int[]> getHorizontalKerningForTextUTF16(const char16_t* text, int& outNumLetters) const override;

    /// The description's kerning amount for (first, second); 0 without a pair.
    int getHorizontalKerningForPair(char16_t first, char16_t second) const;

    /// The offset added to every character's position on the page, in points.
    const Point& getImageOffset() const { return _imageOffset; }

    ~FontFNT() override;

private:
    FontFNT(BMFontConfiguration* configuration, const Point& imageOffset);

    /// The page image of `configuration` from the texture cache; null when it
    /// cannot be loaded, which is logged here only when the file is missing,
    /// once until the purge (the file layer and the image decoder say why they
    /// refused one).
    static Texture2D* loadPage(const BMFontConfiguration& configuration);

    /// The atlas letter of `definition`: its rectangle in points, moved by the image offset.
    AtlasLetter letterOf(const BMFontConfiguration::CharDefinition& definition, float scale) const;

    RefPtr<BMFontConfiguration> _configuration;
    Point _imageOffset;
};

} // namespace engine
