#include "engine/platform/BitmapDC.h"

#include "engine/base/Fail.h"
#include "engine/base/Log.h"
#include "engine/base/Utf.h"
#include "engine/platform/FileUtils.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sys/types.h>

namespace engine {
namespace {

/// Longest face name a font description holds, in bytes.
constexpr size_t MAX_FACE_NAME = 31;

/// The stock font draws with the system default face.
constexpr const char* STOCK_FACE_NAME = "";

/// The face and character height a font is asked for.
struct FontDescription {
    std::string faceName = STOCK_FACE_NAME;
    int height = BitmapDC::STOCK_FONT_HEIGHT;
};

bool isFontFileName(const std::string& name)
{
    return name.find(".ttf") != std::string::npos || name.find(".TTF") != std::string::npos;
}

/// "fonts/Marker Felt.ttf" -> "Marker Felt".
std::string faceNameOfFile(const std::string& name)
{
    const size_t slash = name.rfind('/');
    std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    const size_t dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

/// `name` cut to MAX_FACE_NAME bytes, never inside a UTF-8 character.
std::string limitFaceName(const std::string& name)
{
    if (name.size() <= MAX_FACE_NAME)
        return name;
    size_t end = MAX_FACE_NAME;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    return name.substr(0, end);
}

/// The character height for a requested size: its magnitude, no larger than
/// any bitmap could show (so that even the most negative size is safe).
int fontHeightOf(int size)
{
    const long long magnitude = std::llabs(static_cast<long long>(size));
    return static_cast<int>(std::min<long long>(magnitude, DeviceBitmap::MAX_SIDE));
}

/// A box side from a font definition, truncated; NaN and huge values cannot
/// overflow the conversion.
int truncateSide(float side)
{
    if (std::isnan(side))
        return 0;
    return static_cast<int>(std::clamp(side, -1.0e9f, 1.0e9f));
}

/// Where the drawn text goes in the bitmap and whether it may leave that place.
struct TextPlacement {
    PixelRect rect;
    bool clipToRect = true;
};

/// Place text of `textSize` in `box` by `alignment`; a box side ≤ 0 takes the
/// text's size.
TextPlacement placeText(const TextExtent& textSize, TextExtent& box, int alignment)
{
    TextPlacement placement;
    placement.rect = PixelRect{0, 0, textSize.width, textSize.height};
    if (box.width <= 0) {
        box = textSize;
        return placement;
    }
    const int horizontal = alignment & 0x0F;
    const int vertical = (alignment >> 4) & 0x0F;
    int offsetX = 0;
    if (horizontal != BitmapDC::ALIGN_LEFT && textSize.width < box.width) {
        const int spare = box.width - textSize.width;
        offsetX = horizontal == BitmapDC::ALIGN_RIGHT ? spare : spare / 2;
    }
    int offsetY = 0;
    if (box.height <= 0) {
        box.height = textSize.height;
        placement.clipToRect = false;
    } else if (box.height < textSize.height) {
        placement.rect.bottom = box.height;
    } else {
        placement.clipToRect = false;
        const int spare = box.height - textSize.height;
        if (vertical == BitmapDC::ALIGN_BOTTOM)
            offsetY = spare;
        else if (vertical == BitmapDC::ALIGN_MIDDLE)
            offsetY = spare / 2;
    }
    placement.rect.left += offsetX;
    placement.rect.right += offsetX;
    placement.rect.top += offsetY;
    placement.rect.bottom += offsetY;
    return placement;
}

/// Where a line of `lineWidth` starts inside `rect` under `alignment`.
int lineStartX(const PixelRect& rect, int lineWidth, int alignment)
{
    const int horizontal = alignment & 0x0F;
    if (horizontal == BitmapDC::ALIGN_RIGHT)
        return rect.right - lineWidth;
    if (horizontal == BitmapDC::ALIGN_CENTER)
        return rect.left + (rect.right - rect.left - lineWidth) / 2;
    return rect.left;
}

void drawLine(DeviceFont& font, const char16_t* text, const TextLine& line, int x, int baseline,
              DeviceBitmap& bitmap, const PixelRect& clip)
{
    int index = line.begin;
    while (index < line.end) {
        const char32_t codePoint = nextCodePoint(text, line.end, index);
        font.drawGlyph(codePoint, x, baseline, bitmap, clip);
        x += font.getAdvance(codePoint);
    }
}

/// The bitmap's pixels as RGBA: white, with the first byte of each pixel (the
/// drawn coverage) as alpha. A malloc'd buffer the caller owns, or null.
unsigned char* whiteWithCoverageAlpha(const DeviceBitmap& bitmap, int& size)
{
    const size_t pixelCount =
        static_cast<size_t>(bitmap.getWidth()) * static_cast<size_t>(bitmap.getHeight());
    auto* buffer = static_cast<unsigned char*>(std::malloc(pixelCount * 4));
    if (!buffer)
        return nullptr;
    const unsigned char* source = bitmap.getPixels();
    for (size_t i = 0; i < pixelCount; ++i) {
        buffer[i * 4] = 0xFF;
        buffer[i * 4 + 1] = 0xFF;
        buffer[i * 4 + 2] = 0xFF;
        buffer[i * 4 + 3] = source[i * 4];
    }
    size = static_cast<int>(pixelCount * 4);
    return buffer;
}

} // namespace

BitmapDC& BitmapDC::getInstance()
{
    static BitmapDC instance;
    return instance;
}

BitmapDC::BitmapDC()
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        log("BitmapDC: FreeType did not start; device text is unavailable");
        library = nullptr;
    }
    _dc = library;
}

BitmapDC::~BitmapDC()
{
    _bitmap.reset();
    resetFont();
    _stockFont.reset();
    if (_dc)
        FT_Done_FreeType(_dc);
}

FT_LibraryRec_* BitmapDC::getDC() const
{
    return _dc;
}

const DeviceBitmap* BitmapDC::getBitmap() const
{
    return _bitmap.get();
}

DeviceFont* BitmapDC::getFont()
{
    if (_font)
        return _font.get();
    if (!_stockFont)
        _stockFont = DeviceFont::create(_dc, STOCK_FACE_NAME, STOCK_FONT_HEIGHT, nullptr);
    return _stockFont.get();
}

bool BitmapDC::setFont(const std::string& name, int size)
{
    FontDescription wanted;
    std::string filePath;
    if (!name.empty()) {
        std::string faceName = name;
        if (isFontFileName(name)) {
            FileUtils* files = FileUtils::getInstance();
            filePath = files ? files->resolvePath(name) : name;
            faceName = faceNameOfFile(name);
        }
        wanted.faceName = limitFaceName(faceName);
    }
    if (size != 0)
        wanted.height = fontHeightOf(size);

    const std::string currentFace = _font ? _font->getFaceName() : STOCK_FACE_NAME;
    const int currentHeight = _font ? _font->getHeight() : STOCK_FONT_HEIGHT;
    if (currentHeight == wanted.height && currentFace == wanted.faceName)
        return true;

    resetFont();
    if (!filePath.empty())
        useFontFile(filePath);
    _font = DeviceFont::create(_dc, wanted.faceName, wanted.height,
                               filePath.empty() ? nullptr : &_fontFile);
    if (_font)
        return true;
    // A file that holds no usable face is not kept around with the stock font.
    resetFont();
    return false;
}

void BitmapDC::useFontFile(const std::string& fullPath)
{
    FileUtils* files = FileUtils::getInstance();
    if (!files)
        return;
    ssize_t size = 0;
    unsigned char* bytes = files->readFileBytes(fullPath, "rb", &size);
    if (!bytes)
        return;
    _fontFile.adoptBuffer(bytes, static_cast<int>(size));
    _fontFilePath = fullPath;
}

void BitmapDC::resetFont()
{
    // The face reads the file's bytes, so it goes first.
    _font.reset();
    if (!_fontFilePath.empty()) {
        _fontFile.clear();
        _fontFilePath.clear();
    }
}

std::vector<TextLine> BitmapDC::layOut(DeviceFont& font, const char16_t* text, int length,
                                       int widthLimit)
{
    return breakTextLines(text, length, widthLimit,
                          [&font](char32_t codePoint) { return font.getAdvance(codePoint); });
}

TextExtent BitmapDC::measureText(const char16_t* text, int length, int widthLimit)
{
    DeviceFont* font = getFont();
    if (!font || !text || length <= 0)
        return TextExtent{};
    return measureLines(layOut(*font, text, length, widthLimit), font->getLineHeight());
}

int BitmapDC::drawText(const char* text, TextExtent& box, int alignment)
{
    // Dropped first, so that a failed draw never leaves an older picture behind.
    _bitmap.reset();
    DeviceFont* font = getFont();
    if (!font || !text)
        return 0;
    int length = 0;
    const std::unique_ptr<char16_t[]> units = utf8ToUtf16(text, -1, &length);
    if (!units || length <= 0)
        return 0;
    const std::vector<TextLine> lines = layOut(*font, units.get(), length, box.width);
    const TextExtent textSize = measureLines(lines, font->getLineHeight());
    const TextPlacement placement = placeText(textSize, box, alignment);
    if (box.width <= 0 || box.height <= 0)
        return 0;
    _bitmap = DeviceBitmap::create(box.width, box.height);
    if (!_bitmap)
        return 0;
    const PixelRect clip =
        placement.clipToRect ? placement.rect : PixelRect{0, 0, box.width, box.height};
    int lineTop = placement.rect.top;
    for (const TextLine& line : lines) {
        if (lineTop >= clip.bottom)
            break;
        drawLine(*font, units.get(), line, lineStartX(placement.rect, line.width, alignment),
                 lineTop + font->getAscent(), *_bitmap, clip);
        lineTop += font->getLineHeight();
    }
    return textSize.height;
}

Data renderTextToData(const char* text, const FontDefinition& definition, int alignment,
                      int* outWidth, int* outHeight)
{
    Data data;
    if (outWidth)
        *outWidth = 0;
    if (outHeight)
        *outHeight = 0;
    BitmapDC& dc = BitmapDC::getInstance();
    if (!dc.setFont(definition.fontName, definition.fontSize))
        log("Can't found font(%s), use system default", definition.fontName.c_str());
    TextExtent box{truncateSide(definition.dimensions.width), truncateSide(definition.dimensions.height)};
    if (dc.drawText(text, box, alignment) == 0 || !dc.getBitmap())
        return data;
    int size = 0;
    unsigned char* pixels = whiteWithCoverageAlpha(*dc.getBitmap(), size);
    if (!pixels)
        ENGINE_FAIL(data, "no memory for %d x %d pixels", box.width, box.height);
    data.adoptBuffer(pixels, size);
    if (outWidth)
        *outWidth = box.width;
    if (outHeight)
        *outHeight = box.height;
    return data;
}

} // namespace engine
