#pragma once

#include <string>
#include <vector>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

/// One rendered character: its coverage bitmap and where it sits on a line.
struct Glyph {
    char32_t code = 0;
    int width = 0, height = 0;   // bitmap size in pixels (0 for a blank glyph)
    int xOffset = 0, yOffset = 0; // bitmap corner from the pen position and the line top
    int xAdvance = 0;
    std::vector<unsigned char> coverage; // width × height, row by row from the top
    std::vector<unsigned char> edge;     // the outline's coverage, the same layout (empty: none)
    int pageX = 0, pageY = 0;     // set by the packer
};

/// Renders characters of one font file at one pixel size with FreeType.
class GlyphRenderer {
public:
    GlyphRenderer() = default;
    ~GlyphRenderer();
    GlyphRenderer(const GlyphRenderer&) = delete;
    GlyphRenderer& operator=(const GlyphRenderer&) = delete;

    /// Open `fontPath` at `pixelSize`; false (with a message on stderr) when it cannot.
    [[nodiscard]] bool open(const std::string& fontPath, int pixelSize);

    /// Whether the font has a picture for `code`.
    bool hasGlyph(char32_t code) const;

    /// Render `code` anti-aliased with the font's hinting.
    [[nodiscard]] bool render(char32_t code, Glyph& glyph) const;

    /// Kerning of the pair in whole pixels (0 when the font has none).
    int kerning(char32_t first, char32_t second) const;

    /// Distance between two lines, and from the line top to the baseline.
    int lineHeight() const { return _ascender + _descender; }
    int baseline() const { return _ascender; }

private:
    FT_Library _library = nullptr;
    FT_Face _face = nullptr;
    int _ascender = 0;
    int _descender = 0;
};
