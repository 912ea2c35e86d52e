/*
 * Opens a FreeType face at one pixel height, measures its characters and draws them into a bitmap.
 * Creation runs init, which opens and sizes the primary face, then tries an installed fallback
 * face that the font can do without. Measuring and drawing both choose the face through faceFor,
 * so a character is drawn with the same glyph its advance came from. Loading a glyph overwrites
 * the face's single glyph slot, so one font must not be used from two threads at once.
 */
#include "engine/platform/DeviceFont.h"

#include "engine/base/Fail.h"
#include "engine/platform/DeviceBitmap.h"
#include "engine/platform/FontLookup.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace engine {
namespace {

/// Outlines only: embedded bitmaps of CJK faces are not antialiased.
constexpr FT_Int32 LOAD_FLAGS = FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP;

// FreeType gives these lengths in 1/64 pixel, so adding 32 before the shift rounds to the nearest
// pixel: 95 gives 1 and 96 gives 2.
int roundedPixels(FT_Pos value)
{
    return static_cast<int>((value + 32) >> 6);
}

FT_Face openInstalledFace(FT_Library library, const FontFileLocation& location)
{
    FT_Face face = nullptr;
    if (FT_New_Face(library, location.path.c_str(), location.faceIndex, &face) != 0)
        return nullptr;
    return face;
}

/// Select the Unicode map and the pixel height; false when the face has neither.
bool prepareFace(FT_Face face, int height)
{
    // faceFor looks glyphs up by code point, which needs the Unicode map. A width of 0 tells
    // FreeType to use the height for both.
    return FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0
        && FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(height)) == 0;
}

// Nulls the caller's pointer, so the destructor can call this again for a face that init has
// already closed.
void closeFace(FT_Face& face)
{
    if (face)
        FT_Done_Face(face);
    face = nullptr;
}

} // namespace

std::unique_ptr<DeviceFont> DeviceFont::create(FT_LibraryRec_* library, const std::string& faceName,
                                               int height, const Data* fontFile)
{
    std::unique_ptr<DeviceFont> font(new DeviceFont());
    if (!font->init(library, faceName, height, fontFile))
        ENGINE_FAIL(nullptr, "can't open the face \"%s\" at %d px", faceName.c_str(), height);
    return font;
}

DeviceFont::~DeviceFont()
{
    closeFace(_fallback);
    closeFace(_face);
}

bool DeviceFont::init(FT_LibraryRec_* library, const std::string& faceName, int height,
                      const Data* fontFile)
{
    if (!library || height <= 0 || !openFace(library, faceName, fontFile))
        return false;
    if (!prepareFace(_face, height)) {
        closeFace(_face);
        return false;
    }
    _fallback = openInstalledFace(library, fallbackFontFace());
    // A fallback that opens but cannot be sized is dropped, and the font goes on with the primary
    // face alone.
    if (_fallback && !prepareFace(_fallback, height))
        closeFace(_fallback);
    _faceName = faceName;
    _height = height;
    const FT_Size_Metrics& metrics = _face->size->metrics;
    _ascent = roundedPixels(metrics.ascender);
    // The descender is negative below the baseline, hence the sign change: 960 and -256 give 15 +
    // 4 = 19 pixels.
    _lineHeight = _ascent + roundedPixels(-metrics.descender);
    return _lineHeight > 0;
}

bool DeviceFont::openFace(FT_LibraryRec_* library, const std::string& faceName, const Data* fontFile)
{
    // Given bytes win over the name, and a failure here does not turn to the installed faces.
    // FreeType goes on reading from these bytes while the face is open.
    if (fontFile) {
        if (fontFile->isEmpty())
            return false;
        return FT_New_Memory_Face(library, fontFile->getBytes(), fontFile->getSize(), 0, &_face) == 0;
    }
    FontFileLocation location;
    if (faceName.empty())
        location = defaultFontFace();
    else if (!findFontFace(faceName, location))
        return false;
    _face = openInstalledFace(library, location);
    return _face != nullptr;
}

std::string DeviceFont::getFamilyName() const
{
    return _face->family_name ? _face->family_name : "";
}

FT_FaceRec_* DeviceFont::faceFor(char32_t codePoint, unsigned int& glyphIndex) const
{
    glyphIndex = FT_Get_Char_Index(_face, codePoint);
    // Index 0 is the missing glyph. When the fallback lacks the character too, the primary face is
    // returned with index 0, so its missing-glyph shape is measured and drawn.
    if (glyphIndex != 0 || !_fallback)
        return _face;
    const FT_UInt fallbackIndex = FT_Get_Char_Index(_fallback, codePoint);
    if (fallbackIndex == 0)
        return _face;
    glyphIndex = fallbackIndex;
    return _fallback;
}

int DeviceFont::getAdvance(char32_t codePoint)
{
    const auto cached = _advances.find(codePoint);
    if (cached != _advances.end())
        return cached->second;
    unsigned int glyphIndex = 0;
    FT_Face face = faceFor(codePoint, glyphIndex);
    int advance = 0;
    if (FT_Load_Glyph(face, glyphIndex, LOAD_FLAGS) == 0)
        advance = roundedPixels(face->glyph->advance.x);
    // A failed load is stored as 0 as well, so it is not tried again.
    _advances.emplace(codePoint, advance);
    return advance;
}

void DeviceFont::drawGlyph(char32_t codePoint, int penX, int baseline, DeviceBitmap& target,
                           const PixelRect& clip)
{
    unsigned int glyphIndex = 0;
    FT_Face face = faceFor(codePoint, glyphIndex);
    if (FT_Load_Glyph(face, glyphIndex, LOAD_FLAGS | FT_LOAD_RENDER) != 0)
        return;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& coverage = slot->bitmap;
    // Rendered outlines are 8-bit grey with rows running down; anything else
    // is not a layout this drawing understands.
    if (coverage.pixel_mode != FT_PIXEL_MODE_GRAY || coverage.pitch <= 0 || !coverage.buffer)
        return;
    // bitmap_top counts upwards from the baseline while target rows run down, so a baseline of 20
    // and a top of 12 put the first row at 8.
    target.drawCoverage(coverage.buffer, coverage.pitch, static_cast<int>(coverage.width),
                        static_cast<int>(coverage.rows), penX + slot->bitmap_left,
                        baseline - slot->bitmap_top, clip);
}

} // namespace engine
