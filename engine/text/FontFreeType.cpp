/*
 * Opens font files with FreeType and renders their characters into pixels for an atlas. All fonts
 * share one library handle and one copy of each file's bytes, both counted by users, and each font
 * notes in flags what it took so that its destructor gives back exactly that. A character passes
 * from getGlyphBitmap, which loads, checks and renders it and merges in a stroked outline if the
 * font has one, to renderCharAt, which copies it into a page or turns it into a distance field
 * first. FreeType measures in 1/64 pixel, so sizes are multiplied by 64 on the way in and shifted
 * down on the way out.
 */
#include "engine/text/FontFreeType.h"

#include "engine/base/CreateWith.h"
#include "engine/base/Data.h"
#include "engine/base/Fail.h"
#include "engine/platform/FileUtils.h"
#include "engine/text/DistanceTransform.h"
#include "engine/text/FontAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_BITMAP_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <algorithm>
#include <unordered_map>

namespace engine {
namespace {

// NOTE: our own library, apart from the one device text keeps until exit:
// this one ends at the Director's purge, but only once no face or stroker of
// it is left (a face must never be closed on a finished library).
struct SharedLibrary {
    FT_Library handle = nullptr;
    bool initialized = false;
    // Fonts holding the library; useLibrary counts each font once, however often it asks.
    int users = 0;
    // Set when a shutdown comes while fonts still hold the library; the last release then finishes
    // it.
    bool finishWhenUnused = false;
};

SharedLibrary& sharedLibrary()
{
    static SharedLibrary library;
    return library;
}

// Call with no users left: finishing the library also destroys its faces, and a font's later
// FT_Done_Face would touch freed memory.
void finishLibrary()
{
    SharedLibrary& library = sharedLibrary();
    FT_Done_FreeType(library.handle);
    library.handle = nullptr;
    library.initialized = false;
    library.finishWhenUnused = false;
}

bool acquireLibrary()
{
    SharedLibrary& library = sharedLibrary();
    if (!library.initialized) {
        // The flag is set only on success, so a failure is retried at the next need.
        if (FT_Init_FreeType(&library.handle) != 0)
            return false;
        library.initialized = true;
    }
    // A new user cancels a pending shutdown, so the library then stays open until shutdownFreeType
    // is called again.
    library.finishWhenUnused = false;
    ++library.users;
    return true;
}

void releaseLibrary()
{
    SharedLibrary& library = sharedLibrary();
    // Without a pending shutdown the library stays open at zero users, and the next font reuses
    // it.
    if (--library.users == 0 && library.finishWhenUnused)
        finishLibrary();
}

// Font files, read once and shared by every face made from them.
struct FontData {
    Data bytes;
    // Fonts holding these bytes; the entry is erased when the count returns to 0.
    int users = 0;
};

std::unordered_map<std::string, FontData>& fontDataCache()
{
    static std::unordered_map<std::string, FontData> cache;
    return cache;
}

const FontData* acquireFontData(const std::string& fontName)
{
    auto& cache = fontDataCache();
    auto found = cache.find(fontName);
    if (found == cache.end()) {
        FileUtils* files = FileUtils::getInstance();
        Data bytes = files ? files->readFileAsData(fontName) : Data();
        // A file that cannot be read leaves no entry behind.
        if (bytes.isEmpty())
            return nullptr;
        found = cache.emplace(fontName, FontData{std::move(bytes), 0}).first;
    }
    // Each successful call needs one releaseFontData with the same name. The returned pointer
    // stays good while the entry lives, since an unordered_map does not move its elements when it
    // grows.
    ++found->second.users;
    return &found->second;
}

void releaseFontData(const std::string& fontName)
{
    auto& cache = fontDataCache();
    auto found = cache.find(fontName);
    if (found != cache.end() && --found->second.users == 0)
        cache.erase(found);
}

// Whole pixels of a 26.6 fixed-point value, rounded down, also below zero: 100 (about 1.56) gives
// 1, and -100 gives -2. Negating before or after the call can therefore differ by one pixel.
int pixels(FT_Pos value)
{
    return static_cast<int>(value >> 6);
}

// The rows of an FT bitmap as 8-bit coverage, row by row with its pitch
// (FreeType may pad rows, or store them bottom up).
bool copyCoverage(const FT_Bitmap& bitmap, std::vector<unsigned char>& pixels)
{
    const int width = static_cast<int>(bitmap.width);
    const int rows = static_cast<int>(bitmap.rows);
    pixels.assign(static_cast<size_t>(width) * rows, 0);
    // A glyph without pixels, such as a space, succeeds here before its pixel mode or buffer is
    // looked at.
    if (pixels.empty())
        return true;
    const bool grey = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.num_grays == 256;
    if (!grey && bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
        ENGINE_FAIL(false, "glyph bitmaps in pixel mode %d are not supported", bitmap.pixel_mode);
    const int stride = std::abs(bitmap.pitch);
    for (int row = 0; row < rows; ++row) {
        // A negative pitch means the bottom row comes first in memory. With 3 rows and pitch -4,
        // the top row is read from offset 8.
        const unsigned char* source = bitmap.buffer + static_cast<long>(bitmap.pitch >= 0 ? row : rows - 1 - row) * stride;
        unsigned char* target = pixels.data() + static_cast<size_t>(row) * width;
        // Monochrome rows hold eight pixels a byte, leftmost in the highest bit: x = 10 reads bit
        // 5 of byte 1 and becomes 0 or 255.
        for (int x = 0; x < width; ++x)
            target[x] = grey ? source[x] : ((source[x >> 3] >> (7 - (x & 7))) & 1) * 255;
    }
    return true;
}

// Copy a sourceWidth × sourceHeight block of `bytesPerPixel` pixels into a
// pageSize-wide square page at (x, y); whatever falls outside the page is cut.
void copyClipped(unsigned char* page, int pageSize, int bytesPerPixel, int x, int y, const unsigned char* source,
                 int sourceWidth, int sourceHeight)
{
    // The four bounds are in source coordinates. For a block 10 wide on a page of 512, x = -3
    // keeps columns 3 to 9, and x = 508 keeps columns 0 to 3.
    const int left = std::max(0, -x);
    const int top = std::max(0, -y);
    const int right = std::min(sourceWidth, pageSize - x);
    const int bottom = std::min(sourceHeight, pageSize - y);
    if (left >= right || top >= bottom)
        return;
    const size_t rowBytes = static_cast<size_t>(right - left) * bytesPerPixel;
    for (int row = top; row < bottom; ++row) {
        unsigned char* target = page + (static_cast<size_t>(y + row) * pageSize + (x + left)) * bytesPerPixel;
        const unsigned char* from = source + (static_cast<size_t>(row) * sourceWidth + left) * bytesPerPixel;
        std::copy(from, from + rowBytes, target);
    }
}

// Glyph outlines larger than this are refused before anything is allocated.
constexpr long MAX_OUTLINE_PIXELS = 4096;

/// Whether the loaded glyph's picture fits an atlas page; a face can claim
/// outlines tens of thousands of pixels wide, and none larger than a page
/// is ever shown, so such a glyph is refused before it is rendered.
bool fitsAPage(FT_GlyphSlot slot)
{
    // Glyphs in other formats, such as embedded bitmaps, have no outline to measure and pass.
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE)
        return true;
    FT_BBox box{};
    FT_Outline_Get_CBox(&slot->outline, &box);
    // The low edge is rounded down and the high edge up to whole pixels, as the rendered picture
    // needs. From -10 to 70 becomes -64 to 128, which is 3 pixels.
    const long width = (((box.xMax + 63) & -64) - (box.xMin & -64)) >> 6;
    const long height = (((box.yMax + 63) & -64) - (box.yMin & -64)) >> 6;
    return width <= FontAtlas::PAGE_SIZE && height <= FontAtlas::PAGE_SIZE;
}

} // namespace

// The stroker comes first and just for an outline above 0; the glyph collection is set once the
// face is open.
FontFreeType* FontFreeType::create(const std::string& fontName, int fontSize, GlyphCollection glyphs,
                                   const char* customGlyphs, bool distanceFieldEnabled, int outline)
{
    return createWith("FontFreeType::create", new FontFreeType(distanceFieldEnabled, outline), [&](FontFreeType* font) {
        if ((outline > 0 && !font->makeStroker()) || !font->createFontObject(fontName, fontSize))
            return false;
        font->setCurrentGlyphCollection(glyphs, customGlyphs);
        return true;
    });
}

void FontFreeType::shutdownFreeType()
{
    SharedLibrary& library = sharedLibrary();
    if (!library.initialized)
        return;
    if (library.users == 0)
        finishLibrary();
    else
        library.finishWhenUnused = true;
}

FontFreeType::FontFreeType(bool distanceFieldEnabled, int outline)
    : _distanceFieldEnabled(distanceFieldEnabled), _outlineSize(std::max(0, outline))
{
}

// The order matters: stroker and face must go before the library they came from, and the face
// before the bytes it reads from. The flags and null checks let a font whose setup stopped halfway
// be destroyed too.
FontFreeType::~FontFreeType()
{
    if (_stroker)
        FT_Stroker_Done(_stroker);
    if (_face)
        FT_Done_Face(_face);
    if (_holdsFontData)
        releaseFontData(_fontName);
    if (_usesLibrary)
        releaseLibrary();
}

// Both makeStroker and createFontObject come here, but the flag makes the font a user once,
// matching the single release in the destructor. After a failure the flag stays false and the next
// call tries again.
bool FontFreeType::useLibrary()
{
    if (!_usesLibrary)
        _usesLibrary = acquireLibrary();
    return _usesLibrary;
}

bool FontFreeType::makeStroker()
{
    if (!useLibrary() || FT_Stroker_New(sharedLibrary().handle, &_stroker) != 0)
        ENGINE_FAIL(false, "no FreeType stroker for an outline of %d", _outlineSize);
    // The radius is in 1/64 pixel, so an outline of 2 is passed as 128 and the stroke reaches 2
    // pixels beyond the glyph's edge.
    FT_Stroker_Set(_stroker, static_cast<FT_Fixed>(_outlineSize) * 64, FT_STROKER_LINECAP_ROUND,
                   FT_STROKER_LINEJOIN_ROUND, 0);
    return true;
}

bool FontFreeType::createFontObject(const std::string& fontName, int fontSize)
{
    // One font holds one file for life. A second call is refused even if the first failed after
    // taking the bytes, since the destructor releases a single name.
    if (_holdsFontData)
        ENGINE_FAIL(false, "already holds \"%s\"; \"%s\" refused", _fontName.c_str(), fontName.c_str());
    const FontData* data = acquireFontData(fontName);
    if (!data)
        ENGINE_FAIL(false, "font file \"%s\" cannot be read", fontName.c_str());
    // Recorded before any later step can fail, so the destructor releases the bytes whatever
    // happens next.
    _fontName = fontName;
    _holdsFontData = true;
    if (!useLibrary())
        ENGINE_FAIL(false, "FreeType cannot be started for \"%s\"", fontName.c_str());
    // FreeType does not copy the bytes; it reads them for as long as the face is open, which is
    // why the font keeps its hold on them.
    if (FT_New_Memory_Face(sharedLibrary().handle, data->bytes.getBytes(), data->bytes.getSize(), 0, &_face) != 0) {
        _face = nullptr;
        ENGINE_FAIL(false, "\"%s\" (%d bytes) is no face FreeType can open", fontName.c_str(), data->bytes.getSize());
    }
    // Characters are looked up by their UTF-16 unit, which needs a Unicode map.
    if (FT_Select_Charmap(_face, FT_ENCODING_UNICODE) != 0)
        ENGINE_FAIL(false, "\"%s\" has no Unicode character map", fontName.c_str());
    // At 72 dots per inch a point is one pixel, so size 24 is passed as 1536 and gives an em of 24
    // pixels.
    const FT_F26Dot6 size = static_cast<FT_F26Dot6>(fontSize) * 64;
    if (FT_Set_Char_Size(_face, size, size, 72, 72) != 0)
        ENGINE_FAIL(false, "\"%s\" cannot be set to size %d", fontName.c_str(), fontSize);
    return true;
}

FontAtlas* FontFreeType::createFontAtlas()
{
    if (getFontMaxHeight() <= 0)
        ENGINE_FAIL(nullptr, "\"%s\" has no line height at this size", _fontName.c_str());
    // Made after the height check, so a refusal leaves no atlas to release.
    auto* atlas = new FontAtlas(this);
    // A dynamic font starts with no letters prepared; for the other collections their whole text
    // is prepared now.
    const char* collection = getGlyphCollection() == GlyphCollection::DYNAMIC ? nullptr : getCurrentGlyphCollection();
    if (collection) {
        int units = 0;
        std::unique_ptr<char16_t[]> text = getUTF16Text(collection, units);
        atlas->prepareLetters(text.get());
    }
    return atlas;
}

std::unique_ptr<int[]> FontFreeType::getHorizontalKerningForTextUTF16(const char16_t* text, int& outNumLetters) const
{
    if (!_face) {
        outNumLetters = 0;
        return nullptr;
    }
    // Asked once for the whole text; a face without kerning data answers 0 for each pair without
    // any glyph lookup.
    const bool kerned = FT_HAS_KERNING(_face);
    return kerningForPairs(text, outNumLetters, [this, kerned](char16_t first, char16_t second) {
        return kerned ? getHorizontalKerningForChars(first, second) : 0;
    });
}

int FontFreeType::getHorizontalKerningForChars(char16_t first, char16_t second) const
{
    if (!_face)
        return 0;
    const FT_UInt firstIndex = FT_Get_Char_Index(_face, first);
    const FT_UInt secondIndex = FT_Get_Char_Index(_face, second);
    FT_Vector kerning{};
    // Index 0 is the face's missing glyph, so a pair with an unknown character gets no kerning.
    if (firstIndex == 0 || secondIndex == 0 ||
        FT_Get_Kerning(_face, firstIndex, secondIndex, FT_KERNING_DEFAULT, &kerning) != 0)
        return 0;
    return pixels(kerning.x);
}

int FontFreeType::getFontMaxHeight() const
{
    return _face ? pixels(_face->size->metrics.height) : 0;
}

int FontFreeType::getFontAscender() const
{
    return _face ? pixels(_face->size->metrics.ascender) : 0;
}

bool FontFreeType::getGlyphBitmap(char16_t character, GlyphBitmap& glyph) const
{
    // Cleared first and filled at the very end from a local copy, so a false result leaves an
    // empty glyph, not a half-made one.
    glyph = GlyphBitmap();
    const FT_UInt index = _face ? FT_Get_Char_Index(_face, character) : 0;
    if (index == 0)
        return false;
    FT_Int32 flags = FT_LOAD_DEFAULT;
    // Hinting bends shapes to the pixel grid of one size, while a distance field is meant to be
    // drawn at other sizes too.
    if (_distanceFieldEnabled)
        flags |= FT_LOAD_NO_HINTING | FT_LOAD_NO_AUTOHINT;
    if (FT_Load_Glyph(_face, index, flags) != 0)
        return false;
    const FT_GlyphSlot slot = _face->glyph;
    // Must come before rendering, which allocates a picture as large as the outline claims to be.
    if (!fitsAPage(slot))
        ENGINE_FAIL(false, "glyph U+%04X of \"%s\" is larger than a page of %d; not rendered",
                    static_cast<unsigned>(character), _fontName.c_str(), FontAtlas::PAGE_SIZE);
    // A glyph loaded as an embedded bitmap already has its picture; rendering is for outlines.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        ENGINE_FAIL(false, "glyph U+%04X of \"%s\" cannot be rendered", static_cast<unsigned>(character),
                    _fontName.c_str());
    GlyphBitmap rendered;
    if (!copyCoverage(slot->bitmap, rendered.pixels))
        return false;
    rendered.width = static_cast<int>(slot->bitmap.width);
    rendered.height = static_cast<int>(slot->bitmap.rows);
    // FreeType measures the top edge upwards from the baseline and the rectangle counts downwards,
    // so a top 12 pixels above the baseline gives y = -12.
    rendered.rect = Rect(static_cast<float>(pixels(slot->metrics.horiBearingX)),
                         static_cast<float>(-pixels(slot->metrics.horiBearingY)),
                         static_cast<float>(pixels(slot->metrics.width)), static_cast<float>(pixels(slot->metrics.height)));
    rendered.xAdvance = pixels(slot->metrics.horiAdvance);
    // A glyph without pixels (a space) keeps its advance and gets no outline.
    if (_outlineSize > 0 && !rendered.pixels.empty() && !addOutline(character, rendered))
        return false;
    glyph = std::move(rendered);
    return true;
}

// Replaces the plain picture with one of two bytes per pixel, stroke coverage first and glyph
// coverage second. It loads the character into the face's slot again, so the caller must have
// copied what it needs from the slot. On failure the glyph is left as it was.
bool FontFreeType::addOutline(char16_t character, GlyphBitmap& glyph) const
{
    std::vector<unsigned char> outline;
    OutlineBox box;
    if (!getGlyphBitmapWithOutline(character, outline, box))
        return false;
    const int width = pixels(box.xMax - box.xMin);
    const int height = pixels(box.yMax - box.yMin);
    std::vector<unsigned char> merged(static_cast<size_t>(width) * height * 2, 0);
    for (size_t i = 0; i < outline.size(); ++i)
        merged[i * 2] = outline[i];
    // The glyph sits `outline size` pixels in from the stroke's corner; what
    // would fall outside the stroked box is cut.
    for (int y = 0; y < glyph.height && y + _outlineSize < height; ++y) {
        for (int x = 0; x < glyph.width && x + _outlineSize < width; ++x) {
            const size_t target = static_cast<size_t>(y + _outlineSize) * width + (x + _outlineSize);
            merged[target * 2 + 1] = glyph.pixels[static_cast<size_t>(y) * glyph.width + x];
        }
    }
    // The advance grows by what the stroke adds in width: a glyph 10 wide with a stroked box of 14
    // and an advance of 11 now advances 15.
    glyph.xAdvance += width - static_cast<int>(glyph.rect.size.width);
    glyph.rect = Rect(static_cast<float>(pixels(box.xMin)), static_cast<float>(-pixels(box.yMax)),
                      static_cast<float>(width), static_cast<float>(height));
    glyph.width = width;
    glyph.height = height;
    glyph.pixels = std::move(merged);
    return true;
}

// Renders the glyph's shape grown by the stroker's radius. The result is a filled shape, not a
// hollow ring, because the outer border alone is kept. The box is in 1/64 pixel on whole-pixel
// edges; on failure both outputs are empty.
bool FontFreeType::getGlyphBitmapWithOutline(char16_t character, std::vector<unsigned char>& coverage,
                                             OutlineBox& box) const
{
    coverage.clear();
    box = OutlineBox();
    const FT_UInt index = _face && _stroker ? FT_Get_Char_Index(_face, character) : 0;
    if (index == 0 || FT_Load_Glyph(_face, index, FT_LOAD_NO_BITMAP) != 0 ||
        _face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;
    FT_Glyph glyph = nullptr;
    // The copy is needed because the stroker replaces the glyph it works on, and the slot's own
    // belongs to the face.
    if (FT_Get_Glyph(_face->glyph, &glyph) != 0)
        return false;
    bool rendered = false;
    // The last two arguments ask for the outer border and for the old glyph to be destroyed on
    // success. The pointer thus holds one live glyph either way, and the single FT_Done_Glyph
    // below frees it.
    if (FT_Glyph_StrokeBorder(&glyph, _stroker, 0, 1) == 0 && glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_BBox bounds{};
        FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_GRIDFIT, &bounds);
        const long width = (bounds.xMax - bounds.xMin) >> 6;
        const long height = (bounds.yMax - bounds.yMin) >> 6;
        if (width > 0 && height > 0 && width <= MAX_OUTLINE_PIXELS && height <= MAX_OUTLINE_PIXELS) {
            coverage.assign(static_cast<size_t>(width * height), 0);
            FT_Outline* outline = &reinterpret_cast<FT_OutlineGlyph>(glyph)->outline;
            // Moves the box's lower left corner to the origin, as the bitmap covers 0 to width and
            // 0 to height; parts left outside would not be drawn.
            FT_Outline_Translate(outline, -bounds.xMin, -bounds.yMin);
            FT_Bitmap target;
            FT_Bitmap_Init(&target);
            target.rows = static_cast<unsigned>(height);
            target.width = static_cast<unsigned>(width);
            // A positive pitch puts the top row first, the order in which addOutline and
            // copyClipped read rows. The target draws straight into the coverage vector, which
            // must not be resized until rendering is done.
            target.pitch = static_cast<int>(width);
            target.buffer = coverage.data();
            target.pixel_mode = FT_PIXEL_MODE_GRAY;
            target.num_grays = 256;
            FT_Raster_Params parameters{};
            parameters.target = &target;
            parameters.flags = FT_RASTER_FLAG_AA;
            rendered = FT_Outline_Render(sharedLibrary().handle, outline, &parameters) == 0;
            box = OutlineBox{bounds.xMin, bounds.yMin, bounds.xMax, bounds.yMax};
        }
    }
    FT_Done_Glyph(glyph);
    if (!rendered) {
        coverage.clear();
        box = OutlineBox();
    }
    return rendered;
}

void FontFreeType::renderCharAt(unsigned char* page, int pageSize, int x, int y, const GlyphBitmap& glyph) const
{
    // An outline takes precedence over a distance field. Its page must have two bytes per pixel,
    // the other two cases one.
    if (_outlineSize > 0) {
        copyClipped(page, pageSize, 2, x, y, glyph.pixels.data(), glyph.width, glyph.height);
    } else if (_distanceFieldEnabled) {
        const std::vector<unsigned char> field = makeDistanceMap(glyph.pixels.data(), glyph.width, glyph.height);
        const int spread = 2 * DISTANCE_MAP_SPREAD;
        // The field is wider and higher than the glyph by the spread on each side, so (x, y) is
        // the field's corner and the glyph itself starts one spread further in.
        copyClipped(page, pageSize, 1, x, y, field.data(), glyph.width + spread, glyph.height + spread);
    } else {
        copyClipped(page, pageSize, 1, x, y, glyph.pixels.data(), glyph.width, glyph.height);
    }
}

std::vector<unsigned char> FontFreeType::makeDistanceMap(const unsigned char* bitmap, int width, int height)
{
    const int fieldWidth = width + 2 * DISTANCE_MAP_SPREAD;
    const int fieldHeight = height + 2 * DISTANCE_MAP_SPREAD;
    const size_t size = static_cast<size_t>(fieldWidth) * fieldHeight;
    // Coverage from 0 to 1 with an empty margin around the glyph, which gives the distances
    // outside its edge room to fall off.
    std::vector<double> image(size, 0.0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t at = static_cast<size_t>(y + DISTANCE_MAP_SPREAD) * fieldWidth + x + DISTANCE_MAP_SPREAD;
            image[at] = bitmap[static_cast<size_t>(y) * width + x] / 255.0;
        }
    }
    std::vector<double> gx(size), gy(size), outside(size), inside(size);
    // Scratch space the transform needs; the second pass overwrites it and nothing here reads it.
    std::vector<short> offsetX(size), offsetY(size);
    computeEdgeGradient(image.data(), fieldWidth, fieldHeight, gx.data(), gy.data());
    distanceTransformAA(image.data(), gx.data(), gy.data(), fieldWidth, fieldHeight, offsetX.data(), offsetY.data(),
                        outside.data());
    // With the picture inverted, the second pass measures from pixels within the glyph to its
    // edge. The gradients must be computed anew for it.
    for (double& value : image)
        value = 1.0 - value;
    computeEdgeGradient(image.data(), fieldWidth, fieldHeight, gx.data(), gy.data());
    distanceTransformAA(image.data(), gx.data(), gy.data(), fieldWidth, fieldHeight, offsetX.data(), offsetY.data(),
                        inside.data());
    std::vector<unsigned char> field(size);
    for (size_t i = 0; i < size; ++i) {
        // Positive outside the glyph, negative inside; results below zero count as 0 so they do
        // not shift the other side's distance.
        const double distance = std::max(0.0, outside[i]) - std::max(0.0, inside[i]);
        // The edge lies at 128 and each pixel of distance is worth 16: 2 pixels outside gives 96,
        // 2 inside gives 160. From 8 pixels on, the value stays at 0 or 255.
        field[i] = static_cast<unsigned char>(std::clamp(128.0 - 16.0 * distance, 0.0, 255.0));
    }
    return field;
}

} // namespace engine
