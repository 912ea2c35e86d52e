#pragma once
/// A font rendered on demand by FreeType from a font file, at one pixel size:
/// plain 8-bit coverage, coverage with a stroked outline (two bytes a pixel),
/// or a signed distance field made by our own distance transform.
///
/// Font files are read once per process and shared by every face opened from
/// them. The FreeType library is shared by every font of this kind and ends
/// with `shutdownFreeType`, or, when fonts are still alive then (labels that
/// the autorelease pool drops after the Director's purge), with the last of them.
///
/// Ownership: `create` hands out an autoreleased font; the atlas made from it
/// retains it. Main thread only.
///
/// Usage:
/// \code
/// FontFreeType* font = FontFreeType::create("ipag.ttf", 20, Font::GlyphCollection::DYNAMIC, nullptr, false, 0);
/// FontAtlas* atlas = font ? font->createFontAtlas() : nullptr; // the caller's reference
/// atlas->prepareLetters(u"漢字");
/// \endcode

#include "engine/base/Rect.h"
#include "engine/text/Font.h"

#include <string>
#include <vector>

struct FT_FaceRec_;
struct FT_StrokerRec_;

namespace engine {

class FontFreeType : public Font {
public:
    /// One rendered glyph, ready to be copied into a page.
    struct GlyphBitmap {
        /// width × height coverage bytes, or two bytes a pixel (outline, glyph)
        /// for an outlined font; empty for a glyph without pixels.
        std::vector<unsigned char> pixels;
        int width = 0;
        int height = 0;
        /// Left, top (negative above the baseline), width and height, in pixels.
        Rect rect;
        int xAdvance = 0;
    };

    /// The grid-fitted box of a stroked outline, in 26.6 fixed point.
    struct OutlineBox {
        long xMin = 0;
        long yMin = 0;
        long xMax = 0;
        long yMax = 0;
    };

    /// Pixels on each side of a glyph that its distance field reaches.
    static constexpr int DISTANCE_MAP_SPREAD = 3;

    /// The font of `fontName` at `fontSize` pixels, autoreleased; null when
    /// the file cannot be read or opened as a font with a Unicode map at that
    /// size. `distanceFieldEnabled` renders distance fields; `outline` above 0
    /// strokes an outline of that many pixels.
    static FontFreeType* create(const std::string& fontName, int fontSize, GlyphCollection glyphs,
                                const char* customGlyphs, bool distanceFieldEnabled, int outline);

    /// Finish the shared library now, or as soon as the last font is gone.
    static void shutdownFreeType();

    /// Closes the face and the stroker and gives back the font file.
    ~FontFreeType() override;

    /// Open the face of `fontName` at `fontSize` pixels; false on any failure.
    [[nodiscard]] bool createFontObject(const std::string& fontName, int fontSize);

    /// A new atlas (the caller's reference) with the glyph collection
    /// prepared; null (logged) for a font whose line height is 0.
    [[nodiscard]] FontAtlas* createFontAtlas() override;

    std::unique_ptr<int[]> getHorizontalKerningForTextUTF16(const char16_t* text, int& outNumLetters) const override;

    /// The face's line height, in whole pixels.
    int getFontMaxHeight() const override;

    /// The face's ascender, in whole pixels.
    virtual int getFontAscender() const;

    /// Render `character` into `glyph`. False (everything zero) when the face
    /// has no glyph for it or it cannot be loaded, stroked or converted.
    bool getGlyphBitmap(char16_t character, GlyphBitmap& glyph) const;

    /// The coverage of `character`'s stroked outline (box width × height
    /// bytes, top row first) and its box; false when it cannot be stroked.
    bool getGlyphBitmapWithOutline(char16_t character, std::vector<unsigned char>& coverage, OutlineBox& box) const;

    /// The kerning of the pair in whole pixels; 0 without a glyph or a pair.
    int getHorizontalKerningForChars(char16_t first, char16_t second) const;

    /// Copy `glyph` into `page` (pageSize × pageSize pixels of this font's
    /// format) with its top-left at (x, y), clipped to the page; a distance
    /// field is made on the way, 3 pixels wider on each side.
    void renderCharAt(unsigned char* page, int pageSize, int x, int y, const GlyphBitmap& glyph) const;

    /// The distance field of a width × height coverage bitmap: (width + 6) ×
    /// (height + 6) bytes, 128 on the edge, more inside.
    static std::vector<unsigned char> makeDistanceMap(const unsigned char* bitmap, int width, int height);

    bool isDistanceFieldEnabled() const { return _distanceFieldEnabled; }
    int getOutlineSize() const { return _outlineSize; }
    const std::string& getFontName() const { return _fontName; }

private:
    FontFreeType(bool distanceFieldEnabled, int outline);

    bool useLibrary();
    bool makeStroker();
    bool addOutline(char16_t character, GlyphBitmap& glyph) const;

    FT_FaceRec_* _face = nullptr;
    FT_StrokerRec_* _stroker = nullptr;
    std::string _fontName;
    bool _holdsFontData = false;
    bool _usesLibrary = false;
    bool _distanceFieldEnabled;
    int _outlineSize;
};

} // namespace engine
