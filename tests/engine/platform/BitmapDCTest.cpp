/*
 * Checks text drawing and font selection through BitmapDC, which is one shared instance. The
 * current font and bitmap therefore carry over from call to call and from test to test, and a test
 * that depends on them sets them first. The render helper draws a text and keeps its pixels, while
 * measure asks for the size of the same text without drawing it, so the two can be held against
 * each other. FreeTypeLayout works out the same layout straight from FreeType as an independent
 * expectation. Parameterised suites cover box fitting, alignment and missing fonts.
 */
#include "engine/platform/BitmapDC.h"

#include "engine/base/Log.h"
#include "engine/base/Utf.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "FaceOpenCounter.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using engine::BitmapDC;
using engine::FontDefinition;
using engine::Size;

constexpr const char* SANS = "DejaVu Sans";
// Copied under a different file name by the font file test, so that the name of the file and the
// family stored inside it can be told apart.
constexpr const char* MONO_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
// The low hex digit places the text horizontally (1 left, 2 right, 3 centre) and the high digit
// vertically (1 top, 2 bottom, 3 middle), as the alignment cases below use them.
constexpr int TOP_LEFT = 0x11;

/// The pixels of one renderTextToData call, with what the tests ask of them.
struct Rendered {
    engine::Data data;
    int width = 0;
    int height = 0;

    const unsigned char* pixel(int x, int y) const
    {
        // Rows are packed without padding at four bytes a pixel: in an image 10 wide, pixel (3, 2)
        // starts at byte (2 * 10 + 3) * 4 = 92. There is no bounds check, so callers keep x and y
        // inside width and height.
        return data.getBytes() + (static_cast<size_t>(y) * width + x) * 4;
    }
    int alpha(int x, int y) const { return pixel(x, y)[3]; }

    /// The smallest rectangle holding every pixel with some coverage.
    engine::PixelRect ink() const
    {
        // Starts inside out, so that the first covered pixel sets all four sides. An image without
        // any coverage returns this starting box unchanged.
        engine::PixelRect box{width, height, -1, -1};
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (alpha(x, y) == 0)
                    continue;
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                // Right and bottom are exclusive: a single covered pixel at (4, 7) gives (4, 7) -
                // (5, 8).
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
        }
        return box;
    }
};

// Goes through the shared BitmapDC, so it also changes the current font and bitmap that later
// calls see. The text may be null, which one test uses on purpose.
Rendered render(const char* text, const std::string& fontName, int fontSize, Size box, int alignment)
{
    FontDefinition definition;
    definition.fontName = fontName;
    definition.fontSize = fontSize;
    definition.dimensions = box;
    Rendered rendered;
    rendered.data = engine::renderTextToData(text, definition, alignment, &rendered.width,
                                             &rendered.height);
    return rendered;
}

/// The size `text` measures at in `fontName`, wrapped at `widthLimit` when > 0.
engine::TextExtent measure(const char* text, const std::string& fontName, int fontSize,
                           int widthLimit = 0)
{
    BitmapDC& dc = BitmapDC::getInstance();
    // The font has to be set before measureText, which works with the current one. EXPECT is used
    // because the ASSERT macros only compile in functions returning void.
    EXPECT_TRUE(dc.setFont(fontName, fontSize));
    int units = 0;
    // The length passed on is in UTF-16 units, not bytes: each of the Japanese characters used
    // below is three bytes in UTF-8 but one unit here.
    const auto wide = engine::utf8ToUtf16(text, -1, &units);
    return dc.measureText(wide.get(), units, widthLimit);
}

// Leaves the requested font current, like measure. An empty name with size 0 asks for the stock
// font.
int lineHeightOf(const std::string& fontName, int fontSize)
{
    BitmapDC& dc = BitmapDC::getInstance();
    EXPECT_TRUE(dc.setFont(fontName, fontSize));
    return dc.getFont()->getLineHeight();
}

using testing_support::LogCapture;

// Has to be the same face that the name in SANS selects, otherwise the FreeType figures and the
// drawn text cannot agree.
constexpr const char* SANS_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

/// Where FreeType itself, asked directly, puts a text of Latin characters in
/// DejaVu Sans at one pixel height: lines one under the other, each glyph at
/// the pen's whole-pixel position on the baseline, the pen moved on by the
/// glyph's own advance.
class FreeTypeLayout {
public:
    // Lays out the whole text at once. A failure on the way returns early with ready still false,
    // so callers check ready before they use any of the figures.
    FreeTypeLayout(const char* text, int pixelHeight)
    {
        if (FT_Init_FreeType(&_library) != 0 || FT_New_Face(_library, SANS_FILE, 0, &_face) != 0
            || FT_Set_Pixel_Sizes(_face, 0, static_cast<FT_UInt>(pixelHeight)) != 0)
            return;
        const FT_Size_Metrics& metrics = _face->size->metrics;
        const int ascent = wholePixels(metrics.ascender);
        // FreeType gives the descender as a negative distance below the baseline, hence the change
        // of sign.
        lineHeight = ascent + wholePixels(-metrics.descender);
        int pen = 0;
        // The first baseline lies one ascent below the top, which makes y = 0 the top of the first
        // line.
        int baseline = ascent;
        for (const char* c = text; *c; ++c) {
            if (*c == '\n') {
                // The width is that of the widest line. The last line has no line break after it
                // and is counted after the loop.
                width = std::max(width, pen);
                pen = 0;
                baseline += lineHeight;
                continue;
            }
            // Rendering leaves a coverage bitmap in the face's single glyph slot, which the next
            // load overwrites, so its ink is collected before moving on. The cast keeps characters
            // above 127 from turning into negative codes.
            if (FT_Load_Char(_face, static_cast<unsigned char>(*c), FT_LOAD_NO_BITMAP | FT_LOAD_RENDER) != 0)
                return;
            addInk(_face->glyph, pen, baseline);
            // Each advance is rounded by itself, so the pen stays on whole pixels and no fractions
            // add up along the line.
            pen += wholePixels(_face->glyph->advance.x);
        }
        width = std::max(width, pen);
        ready = true;
    }
    ~FreeTypeLayout()
    {
        // The face goes first, because closing the library also destroys its faces and would leave
        // this handle dangling.
        if (_face)
            FT_Done_Face(_face);
        if (_library)
            FT_Done_FreeType(_library);
    }
    // A copy would hold the same two handles and release them a second time.
    FreeTypeLayout(const FreeTypeLayout&) = delete;
    FreeTypeLayout& operator=(const FreeTypeLayout&) = delete;

    bool ready = false;
    int width = 0;
    int lineHeight = 0;
    /// The box around every pixel some glyph covers.
    engine::PixelRect ink{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), -1, -1};

private:
    // FreeType positions count 64 to the pixel. Adding 32 before the shift rounds to the nearest
    // pixel: 608, which is 9.5 pixels, becomes 640 >> 6 = 10.
    static int wholePixels(FT_Pos value) { return static_cast<int>((value + 32) >> 6); }

    void addInk(FT_GlyphSlot glyph, int pen, int baseline)
    {
        const FT_Bitmap& coverage = glyph->bitmap;
        for (unsigned int row = 0; row < coverage.rows; ++row) {
            for (unsigned int column = 0; column < coverage.width; ++column) {
                // Rows are stepped by pitch rather than width, since a bitmap row may carry
                // padding bytes.
                if (coverage.buffer[row * coverage.pitch + column] == 0)
                    continue;
                const int x = pen + glyph->bitmap_left + static_cast<int>(column);
                // bitmap_top counts upwards from the baseline while y grows downwards: with the
                // baseline at 19 and bitmap_top 15, the first row lands on y = 4.
                const int y = baseline - glyph->bitmap_top + static_cast<int>(row);
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
                ink.right = std::max(ink.right, x + 1);
                ink.bottom = std::max(ink.bottom, y + 1);
            }
        }
    }

    FT_Library _library = nullptr;
    FT_Face _face = nullptr;
};

/// "(left, top) - (right, bottom)", for comparing boxes and showing them.
std::string describe(const engine::PixelRect& box)
{
    return "(" + std::to_string(box.left) + ", " + std::to_string(box.top) + ") - (" + std::to_string(box.right)
        + ", " + std::to_string(box.bottom) + ")";
}

TEST(BitmapDC, PixelsAreWhiteWithTheCoverageAsAlpha)
{
    const Rendered text = render("Hg", SANS, 24, Size(), TOP_LEFT);
    ASSERT_FALSE(text.data.isEmpty());
    // Rules out row padding, which pixel() depends on.
    ASSERT_EQ(text.data.getSize(), text.width * text.height * 4);
    int opaque = 0;
    int partial = 0;
    for (int y = 0; y < text.height; ++y) {
        for (int x = 0; x < text.width; ++x) {
            const unsigned char* p = text.pixel(x, y);
            // The colour has to be white even where alpha is 0, so the colour channels are not
            // multiplied by the coverage.
            ASSERT_EQ(p[0], 255);
            ASSERT_EQ(p[1], 255);
            ASSERT_EQ(p[2], 255);
            opaque += p[3] == 255;
            partial += p[3] > 0 && p[3] < 255;
        }
    }
    EXPECT_GT(opaque, 0) << "the stems of H are fully covered";
    EXPECT_GT(partial, 0) << "the edges are antialiased";
    EXPECT_EQ(text.alpha(0, 0), 0) << "the background stays clear";
}

TEST(BitmapDC, TextTakesTheAdvancesLineHeightAndInkOfTheFontItself)
{
    const struct {
        const char* text;
        int size;
    } cases[] = {{"Hub, Wax", 20}, {"Mint quip", 13}, {"Hg\nfly", 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const FreeTypeLayout expected(c.text, c.size);
        ASSERT_TRUE(expected.ready) << SANS_FILE;
        // One line more than there are line breaks: "Hg\nfly" counts as 2.
        const int lines = 1 + static_cast<int>(std::count(c.text, c.text + std::strlen(c.text), '\n'));
        const engine::TextExtent measured = measure(c.text, SANS, c.size);
        EXPECT_EQ(measured.width, expected.width);
        EXPECT_EQ(measured.height, lines * expected.lineHeight);

        // In a box with room to spare to the right and below, the ink stays where the
        // font puts it, inside the measured size.
        const Size roomy(static_cast<float>(expected.width + 40), static_cast<float>((lines + 1) * expected.lineHeight));
        const engine::PixelRect ink = render(c.text, SANS, c.size, roomy, TOP_LEFT).ink();
        EXPECT_EQ(describe(ink), describe(expected.ink));
        EXPECT_GE(ink.left, 0);
        EXPECT_GE(ink.top, 0);
        EXPECT_LE(ink.right, measured.width);
        EXPECT_LE(ink.bottom, measured.height);
    }
    // DejaVu Sans at 20 pixels: 1901 and 483 of its 2048 units above and below the baseline.
    EXPECT_EQ(lineHeightOf(SANS, 20), 19 + 5);
}

struct FitCase {
    Size box;
};

// GoogleTest prints the parameter with this operator, so a failing case shows its box instead of
// raw bytes.
std::ostream& operator<<(std::ostream& out, const FitCase& c)
{
    return out << c.box.width << " x " << c.box.height;
}

class BitmapDCFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(BitmapDCFit, ABoxWithoutWidthTakesTheMeasuredTextSize)
{
    const engine::TextExtent measured = measure("Hello, world", SANS, 18);
    const Rendered text = render("Hello, world", SANS, 18, GetParam().box, TOP_LEFT);
    ASSERT_FALSE(text.data.isEmpty());
    EXPECT_EQ(text.width, measured.width);
    EXPECT_EQ(text.height, measured.height);
    EXPECT_EQ(measured.height, lineHeightOf(SANS, 18));
}

// A width of 0, a negative one, NaN and 0.9, which holds no whole pixel, all count as no width.
// The heights 100 and 40 given along with such a width must then have no effect either.
INSTANTIATE_TEST_SUITE_P(Boxes, BitmapDCFit,
                         ::testing::Values(FitCase{Size(0, 0)}, FitCase{Size(0, 100)},
                                           FitCase{Size(-5, 40)}, FitCase{Size(0.9f, 0)},
                                           FitCase{Size(std::nanf(""), 0)}));

TEST(BitmapDC, ABoxWithWidthOnlyTakesTheTextHeight)
{
    const engine::TextExtent measured = measure("Hello", SANS, 18);
    // The fraction is cut off, not rounded: 150.7 becomes 150, not 151.
    const Rendered text = render("Hello", SANS, 18, Size(150.7f, 0), TOP_LEFT);
    EXPECT_EQ(text.width, 150);
    EXPECT_EQ(text.height, measured.height);
}

struct AlignCase {
    const char* title;
    int alignment;
    int boxWidth;
    // Multiplied by the measured height of the one-line text: 1 leaves no spare rows, 3 leaves two
    // lines' worth.
    int boxHeightInLines;
    /// Expected ink offset from the top-left placement, in spare pixels:
    /// 0 none, 1 all of it, 2 half of it.
    int horizontalShare;
    int verticalShare;
};

std::ostream& operator<<(std::ostream& out, const AlignCase& c)
{
    return out << c.title;
}

int share(int spare, int kind)
{
    // Halving drops the odd pixel: a spare of 151 shifts the text by 75, leaving 76 on the far
    // side.
    return kind == 0 ? 0 : kind == 1 ? spare : spare / 2;
}

class BitmapDCAlign : public ::testing::TestWithParam<AlignCase> {};

TEST_P(BitmapDCAlign, OffsetsTheTextByTheSpareRoom)
{
    const AlignCase& c = GetParam();
    const engine::TextExtent measured = measure("Hub", SANS, 20);
    const int boxHeight = c.boxHeightInLines * measured.height;
    const Size box(static_cast<float>(c.boxWidth), static_cast<float>(boxHeight));
    const Rendered reference = render("Hub", SANS, 20, box, TOP_LEFT);
    const Rendered aligned = render("Hub", SANS, 20, box, c.alignment);
    ASSERT_FALSE(aligned.data.isEmpty());
    ASSERT_EQ(aligned.width, c.boxWidth);
    ASSERT_EQ(aligned.height, boxHeight);
    // A box narrower than the text leaves a negative difference. Clamping it to 0 expects the text
    // to start at the left edge, as in the case 10 pixels wide.
    const int spareX = std::max(0, c.boxWidth - measured.width);
    const int spareY = boxHeight - measured.height;
    // Glyphs have blank margins of their own, so ink need not start at 0 even when placed top
    // left. Subtracting the top-left drawing cancels that margin and leaves just the shift made by
    // the alignment.
    EXPECT_EQ(aligned.ink().left - reference.ink().left, share(spareX, c.horizontalShare)) << c.title;
    EXPECT_EQ(aligned.ink().top - reference.ink().top, share(spareY, c.verticalShare)) << c.title;
}

// The two centred one-line cases differ by one pixel in width, so one of them leaves an odd spare
// whatever the text measures.
INSTANTIATE_TEST_SUITE_P(
    Cases, BitmapDCAlign,
    ::testing::Values(AlignCase{"right", 0x12, 200, 1, 1, 0}, AlignCase{"centre", 0x13, 200, 1, 2, 0},
                      AlignCase{"centre, odd spare", 0x13, 201, 1, 2, 0},
                      AlignCase{"bottom", 0x21, 200, 3, 0, 1}, AlignCase{"middle", 0x31, 200, 3, 0, 2},
                      AlignCase{"bottom right", 0x22, 200, 3, 1, 1},
                      AlignCase{"middle centre", 0x33, 200, 3, 2, 2},
                      AlignCase{"right, box narrower than the text", 0x12, 10, 1, 0, 0}));

TEST(BitmapDC, ABoxLowerThanTheTextClipsItAtTheBottomWithoutOffset)
{
    const engine::TextExtent measured = measure("Hg", SANS, 30);
    const Size full(static_cast<float>(measured.width), static_cast<float>(measured.height));
    const Rendered whole = render("Hg", SANS, 30, full, TOP_LEFT);
    // Middle and bottom alignment have negative spare height here. Applied as an offset, it would
    // push the text upwards and cut off its top, so all three alignments must give the same rows.
    for (int alignment : {TOP_LEFT, 0x31, 0x21}) {
        const int shortHeight = measured.height / 2;
        const Rendered clipped =
            render("Hg", SANS, 30, Size(full.width, static_cast<float>(shortHeight)), alignment);
        ASSERT_EQ(clipped.height, shortHeight);
        ASSERT_EQ(clipped.width, whole.width);
        const int rowBytes = whole.width * 4;
        // Comparing the bytes in one run works because the widths were just found equal, so both
        // images have the same row length.
        EXPECT_TRUE(std::equal(clipped.data.getBytes(), clipped.data.getBytes() + shortHeight * rowBytes,
                               whole.data.getBytes()))
            << "alignment " << alignment << ": the top rows as drawn in a full box";
    }
}

TEST(BitmapDC, WrapsAtTheBoxWidthAndAtLineBreaks)
{
    const int lineHeight = lineHeightOf(SANS, 16);
    // The limit is exactly the width of "one two", so these words must still fit on the first line
    // and only "three" moves down.
    const engine::TextExtent wrapped = measure("one two three", SANS, 16, measure("one two", SANS, 16).width);
    EXPECT_EQ(wrapped.height, 2 * lineHeight);
    EXPECT_EQ(measure("one\ntwo", SANS, 16).height, 2 * lineHeight);

    const Rendered text = render("one two three", SANS, 16, Size(60, 0), TOP_LEFT);
    EXPECT_EQ(text.width, 60);
    // With no box height given, the drawing must wrap at 60 just as measuring with that limit
    // does.
    EXPECT_EQ(text.height, measure("one two three", SANS, 16, 60).height);
}

TEST(BitmapDC, WrapsJapaneseBetweenAnyCharactersAndDrawsItWithTheFallbackFace)
{
    const char* text = "日本語のテキスト"; // eight characters, no spaces
    const int lineHeight = lineHeightOf(SANS, 20);
    // Room for exactly three characters, so the eight break into 3 + 3 + 2 and fill three lines.
    const int limit = measure("日本語", SANS, 20).width;
    const engine::TextExtent wrapped = measure(text, SANS, 20, limit);
    EXPECT_EQ(wrapped.height, 3 * lineHeight);
    EXPECT_LE(wrapped.width, limit);

    const Rendered drawn = render(text, SANS, 20, Size(static_cast<float>(limit), 0), TOP_LEFT);
    ASSERT_EQ(drawn.height, 3 * lineHeight);
    for (int line = 0; line < 3; ++line) {
        // Covered pixels are counted in each band of lineHeight rows separately, so one blank line
        // cannot hide behind the others.
        int covered = 0;
        for (int y = line * lineHeight; y < (line + 1) * lineHeight; ++y)
            for (int x = 0; x < drawn.width; ++x)
                covered += drawn.alpha(x, y) > 0;
        EXPECT_GT(covered, 20) << "line " << line << " has real glyphs, not empty boxes";
    }
}

TEST(BitmapDC, TheSameFontTwiceIsMadeOnce)
{
    BitmapDC& dc = BitmapDC::getInstance();
    ASSERT_TRUE(dc.setFont(SANS, 20));
    // Read after the first setFont, since whether that call opens a face depends on the font an
    // earlier test left behind.
    const int opened = testing_support::facesOpened();
    ASSERT_TRUE(dc.setFont(SANS, 20));
    EXPECT_EQ(testing_support::facesOpened(), opened) << "the current font is kept";
    EXPECT_EQ(dc.getFont()->getHeight(), 20);

    ASSERT_TRUE(dc.setFont(SANS, 21));
    // Checks for growth only, as one font may open more than one face.
    EXPECT_GT(testing_support::facesOpened(), opened) << "another size is a new font";
    EXPECT_EQ(dc.getFont()->getHeight(), 21);
    EXPECT_EQ(dc.getFont()->getFaceName(), SANS);
}

TEST(BitmapDC, ANegativeSizeCountsByItsMagnitude)
{
    BitmapDC& dc = BitmapDC::getInstance();
    ASSERT_TRUE(dc.setFont(SANS, -20));
    EXPECT_EQ(dc.getFont()->getHeight(), 20);
    const int opened = testing_support::facesOpened();
    ASSERT_TRUE(dc.setFont(SANS, 20));
    EXPECT_EQ(testing_support::facesOpened(), opened) << "-20 and 20 are the same font";
    // The lowest int has no positive counterpart, so plain negation would overflow. The result of
    // the call is left open; what counts is that a font remains and that its height stays within
    // the bitmap limit.
    dc.setFont(SANS, std::numeric_limits<int>::min());
    ASSERT_NE(dc.getFont(), nullptr);
    EXPECT_LE(dc.getFont()->getHeight(), engine::DeviceBitmap::MAX_SIDE);
}

TEST(BitmapDC, AnEmptyNameOrSizeKeepsTheStockFace)
{
    BitmapDC& dc = BitmapDC::getInstance();
    // The shared instance may still hold a font from an earlier test, which would blur what an
    // empty name gives.
    dc.resetFont();
    ASSERT_TRUE(dc.setFont("", 0));
    EXPECT_EQ(dc.getFont()->getHeight(), BitmapDC::STOCK_FONT_HEIGHT);
    EXPECT_EQ(dc.getFont()->getFaceName(), "");
    // Name and size fall back separately: the named family is used while the height stays at the
    // stock value.
    ASSERT_TRUE(dc.setFont(SANS, 0));
    EXPECT_EQ(dc.getFont()->getHeight(), BitmapDC::STOCK_FONT_HEIGHT);
    EXPECT_EQ(dc.getFont()->getFamilyName(), SANS);
}

TEST(BitmapDC, AFontFileIsUsedUntilAnotherFontIsAskedFor)
{
    testing_support::TempFolder folder;
    std::ifstream source(MONO_FILE, std::ios::binary);
    ASSERT_TRUE(source) << MONO_FILE;
    // The blank in the file name is part of the test, and the face name expected below is this
    // name without its extension.
    const std::string path = folder.write(
        "My Mono.ttf", std::string(std::istreambuf_iterator<char>(source), std::istreambuf_iterator<char>()));

    BitmapDC& dc = BitmapDC::getInstance();
    ASSERT_TRUE(dc.setFont(path, 16));
    EXPECT_EQ(dc.getFontFilePath(), path);
    EXPECT_EQ(dc.getFont()->getFaceName(), "My Mono") << "named after the file";
    EXPECT_EQ(dc.getFont()->getFamilyName(), "DejaVu Sans Mono") << "drawn with the file's face";
    const Rendered text = render("iii", path, 16, Size(), TOP_LEFT);
    // render has selected the same path and size again, so getFont() still describes the font that
    // drew the text. An "i" as wide as an "m" holds for a monospaced face.
    EXPECT_EQ(text.width, 3 * dc.getFont()->getAdvance(U'm')) << "monospaced";

    ASSERT_TRUE(dc.setFont(SANS, 16));
    // Choosing a font by name has to clear the path of the file used before.
    EXPECT_EQ(dc.getFontFilePath(), "");
    EXPECT_EQ(dc.getFont()->getFamilyName(), SANS);
}

struct MissingCase {
    const char* title;
    // A face name or a path, or just a file name when fileBytes is set.
    std::string name;
    std::string fileBytes; ///< written to the name inside a temporary folder when set
};

std::ostream& operator<<(std::ostream& out, const MissingCase& c)
{
    return out << c.title;
}

class BitmapDCMissingFont : public ::testing::TestWithParam<MissingCase> {};

TEST_P(BitmapDCMissingFont, LogsAndDrawsWithTheStockFont)
{
    const MissingCase& c = GetParam();
    testing_support::TempFolder folder;
    // With bytes given, the file is written first and its full path becomes the name; otherwise
    // the name is used as it stands.
    const std::string name = c.fileBytes.empty() ? c.name : folder.write(c.name, c.fileBytes);
    BitmapDC& dc = BitmapDC::getInstance();
    // Starting from a real font at 40 makes the fallback visible, because both the face name and
    // the height then have to change.
    ASSERT_TRUE(dc.setFont(SANS, 40));

    // Failure is reported through the result, yet a usable font remains: the stock one at its own
    // height, not at the requested 40.
    EXPECT_FALSE(dc.setFont(name, 40)) << c.title;
    EXPECT_EQ(dc.getFont()->getFaceName(), "") << c.title;
    EXPECT_EQ(dc.getFont()->getHeight(), BitmapDC::STOCK_FONT_HEIGHT) << c.title;
    EXPECT_EQ(dc.getFontFilePath(), "") << c.title;

    // Capturing starts after the direct setFont call, so the message has to come from the drawing
    // call.
    LogCapture log;
    const Rendered text = render("Hi", name, 40, Size(), TOP_LEFT);
    EXPECT_TRUE(log.contains("Can't found font(" + name + "), use system default")) << c.title;
    EXPECT_FALSE(text.data.isEmpty()) << c.title;
    EXPECT_EQ(text.height, lineHeightOf("", 0)) << c.title;
}

// The explicit length in the last case keeps its zero bytes. Built from the literal alone, the
// string would end at the first of them and be empty, and no file would be written.
INSTANTIATE_TEST_SUITE_P(
    Cases, BitmapDCMissingFont,
    ::testing::Values(MissingCase{"no such face", "No Such Face Zq", ""},
                      MissingCase{"no such file", "/nonexistent/folder/Gone.ttf", ""},
                      MissingCase{"not a font", "Broken.ttf", "this is not a TrueType file"},
                      MissingCase{"cut short", "Short.TTF", std::string("\0\1\0\0\0\x10", 6)}));

TEST(BitmapDC, NothingToDrawGivesEmptyDataAndNoStaleBitmap)
{
    BitmapDC& dc = BitmapDC::getInstance();
    // A successful drawing comes first so that a bitmap exists, which the first case then has to
    // drop rather than leave for getBitmap() to return.
    ASSERT_FALSE(render("Hi", SANS, 12, Size(), TOP_LEFT).data.isEmpty());
    ASSERT_NE(dc.getBitmap(), nullptr);

    const struct {
        const char* title;
        const char* text;
        Size box;
    } cases[] = {
        {"empty text", "", Size()},
        {"empty text in a box", "", Size(50, 20)},
        {"no text", nullptr, Size(50, 20)},
        {"a box wider than any bitmap", "Hi", Size(100000, 10)},
    };
    for (const auto& c : cases) {
        const Rendered text = render(c.text, SANS, 12, c.box, TOP_LEFT);
        EXPECT_TRUE(text.data.isEmpty()) << c.title;
        EXPECT_EQ(text.width, 0) << c.title;
        EXPECT_EQ(text.height, 0) << c.title;
        EXPECT_EQ(dc.getBitmap(), nullptr) << c.title;
    }
}

TEST(BitmapDC, DrawTextReportsTheTextHeightAndFillsTheBox)
{
    BitmapDC& dc = BitmapDC::getInstance();
    ASSERT_TRUE(dc.setFont(SANS, 14));
    const int lineHeight = dc.getFont()->getLineHeight();
    // The box is both input and output: the width of 80 is kept, and the height of 0 is replaced
    // by that of the text.
    engine::TextExtent box{80, 0};
    EXPECT_EQ(dc.drawText("a\nb", box, TOP_LEFT), 2 * lineHeight);
    EXPECT_EQ(box.width, 80);
    EXPECT_EQ(box.height, 2 * lineHeight);
    ASSERT_NE(dc.getBitmap(), nullptr);
    EXPECT_EQ(dc.getBitmap()->getWidth(), 80);
    EXPECT_EQ(dc.getBitmap()->getHeight(), 2 * lineHeight);
}

} // namespace
