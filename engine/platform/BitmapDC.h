#pragma once
/// Device text: a UTF-8 string drawn with a system or file font into a 32-bit
/// bitmap, and that bitmap turned into RGBA pixels for a text texture.
///
/// The renderer is FreeType. A font is named by its family ("DejaVu Sans",
/// found through fontconfig) or by a font file whose name contains ".ttf"
/// (resolved by the file layer and read whole); the default font is a
/// sans-serif, and every font falls back to a Japanese-capable face for the
/// characters it lacks. Text is white on a zeroed bitmap, antialiased.
///
/// One instance serves the process; it is made on first use and destroyed at
/// exit. Main thread only: the bitmap and the current font are shared by
/// every call.
///
/// Alignment codes pass in one integer: bits 0-3 horizontal (1 left, 2 right,
/// 3 centre), bits 4-7 vertical (1 top, 2 bottom, 3 middle).
///
/// Usage:
/// \code
/// engine::FontDefinition definition;
/// definition.fontName = "DejaVu Sans";
/// definition.fontSize = 20;
/// int width = 0, height = 0;
/// engine::Data pixels = engine::renderTextToData("Hello", definition, 0x33, &width, &height);
/// // width × height RGBA pixels: white, the glyph coverage as alpha, rows top-down
/// \endcode

#include "engine/base/Data.h"
#include "engine/platform/DeviceBitmap.h"
#include "engine/platform/DeviceFont.h"
#include "engine/platform/FontDefinition.h"
#include "engine/platform/TextLayout.h"

#include <memory>
#include <string>
#include <vector>

struct FT_LibraryRec_;

namespace engine {

class BitmapDC {
public:
    /// Horizontal alignment (bits 0-3 of an alignment code).
    static constexpr int ALIGN_LEFT = 1;
    static constexpr int ALIGN_RIGHT = 2;
    static constexpr int ALIGN_CENTER = 3;
    /// Vertical alignment (bits 4-7 of an alignment code).
    static constexpr int ALIGN_TOP = 1;
    static constexpr int ALIGN_BOTTOM = 2;
    static constexpr int ALIGN_MIDDLE = 3;

    /// Character height of the stock font, in pixels.
    static constexpr int STOCK_FONT_HEIGHT = 11;

    /// The process's one instance, made on first use.
    static BitmapDC& getInstance();

    /// Deletes the bitmap and the fonts and drops the font file.
    virtual ~BitmapDC();
    BitmapDC(const BitmapDC&) = delete;
    BitmapDC& operator=(const BitmapDC&) = delete;

    /// The FreeType library every font is made in; null when it failed to
    /// start. Owned by this object.
    virtual FT_LibraryRec_* getDC() const;

    /// The bitmap of the last successful draw, or null; owned by this object.
    virtual const DeviceBitmap* getBitmap() const;

    /// The current font: the one last set, else the stock font (made on first
    /// need). Null only when not even the default face can be opened. Owned by
    /// this object and replaced by the next font change.
    DeviceFont* getFont();

    /// The full path of the font file currently in use, or "".
    const std::string& getFontFilePath() const { return _fontFilePath; }

    /// Make the font `name` at `size` pixels (0 keeps the stock height; a
    /// negative size counts by its magnitude, capped at the largest bitmap
    /// side) current. An empty name means the default face; a name containing
    /// ".ttf" or ".TTF" reads that font file and uses the face it holds, named
    /// after the file. Asking for the face and height already current changes
    /// nothing. False, with the stock font current, when the face cannot be
    /// found or opened.
    bool setFont(const std::string& name, int size);

    /// Make the stock font current, deleting any other, and drop the font file.
    void resetFont();

    /// The size of `text` (`length` UTF-16 units) in the current font, broken
    /// into lines to fit `widthLimit` when it is > 0. (0, 0) for an empty text.
    TextExtent measureText(const char16_t* text, int length, int widthLimit);

    /// Draw the UTF-8 `text` into a new bitmap of the size of `box`, aligned by
    /// `alignment`; a box side ≤ 0 takes the text's size on that side, and a
    /// box lower than the text clips it at the bottom. Returns the text's
    /// height, or 0 (no bitmap then) for an empty text or a failure.
    int drawText(const char* text, TextExtent& box, int alignment);

private:
    BitmapDC();

    /// The lines of `text` in `font`, fitted to `widthLimit` when it is > 0.
    std::vector<TextLine> layOut(DeviceFont& font, const char16_t* text, int length,
                                 int widthLimit);

    /// Read the font file at `fullPath` and keep it as the file in use.
    void useFontFile(const std::string& fullPath);

    FT_LibraryRec_* _dc = nullptr;
    std::unique_ptr<DeviceBitmap> _bitmap;
    /// Null while the stock font is current.
    std::unique_ptr<DeviceFont> _font;
    std::unique_ptr<DeviceFont> _stockFont;
    std::string _fontFilePath;
    /// The bytes of the font file in use; the current font's face reads them.
    Data _fontFile;
};

/// `text` rendered with the font name, size and box of `definition` (the box
/// sides truncated to integers) as RGBA pixels: red, green and blue 255, the
/// glyph coverage as alpha, rows top-down. `outWidth` and `outHeight` (each
/// optional) receive the pixel size. A font that cannot be found is logged
/// and the stock font draws instead. Empty data (sizes 0) on failure.
Data renderTextToData(const char* text, const FontDefinition& definition, int alignment,
                      int* outWidth, int* outHeight);

} // namespace engine
