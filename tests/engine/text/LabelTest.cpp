// Labels of the game's font and of a small test font: their sizes, their
// atlas references and the picture they leave under Xvfb.
#include "engine/text/Label.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/PoolManager.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Utf.h"
#include "engine/core/Director.h"
#include "engine/core/events/EventCustom.h"
#include "engine/core/events/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Image.h"
#include "engine/render/CommandRenderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureAtlas.h"
#include "engine/render/TextureCache.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/GlyphAtlasRegistry.h"
#include "engine/text/GlyphStats.h"

#include "TextTestFixture.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using engine::Color3B;
using engine::Color4B;
using engine::Label;
using engine::LabelLayout;
using engine::Point;
using engine::Size;
using testing_support::Rgba;

namespace {

// Used for both axes: the loops over a picture and its index y * WINDOW + x treat the window as a
// square of this side.
constexpr int WINDOW = testing_support::GLTestContext::WIDTH;

/// Where the label's bottom-left corner is drawn.
constexpr int ORIGIN_X = 10;
// The room below the text also keeps a shadow offset by -3 inside the window.
constexpr int ORIGIN_Y = 20;

/// The window's pixels, bottom row first.
using Picture = std::vector<Rgba>;

/// The numbers of the game font's description as the asset tool writes it
/// (the plain file, before enciphering), read here without the engine's
/// parser: what a label draws is checked against the file, not against itself.
class FontFileNumbers {
public:
    struct Char {
        int x = 0, y = 0, width = 0, height = 0, xoffset = 0, yoffset = 0, xadvance = 0;
    };

    // Goes through the file line by line and picks three kinds by their prefix. The space in "char
    // " matters: without it a "chars" line would match too and fail for want of an id. A wanted
    // key that is absent throws from at(). A file that cannot be opened yields no lines and leaves
    // the defaults.
    explicit FontFileNumbers(const std::string& path)
    {
        std::ifstream file(path);
        std::string line;
        while (std::getline(file, line)) {
            const std::map<std::string, int> values = numbers(line);
            if (line.rfind("common ", 0) == 0)
                lineHeight = values.at("lineHeight");
            else if (line.rfind("kernings ", 0) == 0)
                kernings = values.at("count");
            else if (line.rfind("char ", 0) == 0)
                chars[values.at("id")] = Char{values.at("x"),       values.at("y"),       values.at("width"),
                                              values.at("height"),  values.at("xoffset"), values.at("yoffset"),
                                              values.at("xadvance")};
        }
    }

    // at() throws for a character that the file lacks, so an expectation is not quietly built from
    // a glyph of zeros.
    const Char& operator[](char16_t unit) const { return chars.at(unit); }

    /// The pen after `text`'s advances.
    int advances(const std::u16string& text) const
    {
        // Kerning is left out, which agrees with the engine only while the font has none; a test
        // below checks that. Callers pass one line at a time, since each unit is looked up as a
        // glyph.
        int pen = 0;
        for (char16_t unit : text)
            pen += (*this)[unit].xadvance;
        return pen;
    }

    int lineHeight = 0;
    // Stays -1 when the file has no kernings line, which tells that apart from a count of 0.
    int kernings = -1;
    std::map<int, Char> chars;

private:
    /// Every key=number pair of a line.
    static std::map<std::string, int> numbers(const std::string& line)
    {
        std::map<std::string, int> values;
        std::istringstream words(line);
        std::string word;
        // Words are split at white space and those with a quotation mark are dropped, as are words
        // without an equals sign. "width=8" has its sign at index 5, so the key is the first five
        // characters and the number is read from index 6. Of a comma-separated list only the first
        // number is kept.
        while (words >> word) {
            const std::size_t equals = word.find('=');
            if (equals != std::string::npos && word.find('"') == std::string::npos)
                values[word.substr(0, equals)] = std::atoi(word.c_str() + equals + 1);
        }
        return values;
    }
};

// Tests here draw a label with render(), read the window with readBack() and compare it with
// compose(), which builds the same picture from the font file and the decoded page. The two
// pictures share size and row order, so they can be compared index by index.
class LabelTest : public text_testing::TextFixture {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        // Both folders are searched: the build's holds the game font, the test's own folder the
        // files that a test writes.
        files->setSearchPaths({std::string(ZV_BINARY_DIR) + "/assets/Texture", folder.path()});
        files->setAssetExtension(".dat");
        files->setAssetKey(ZV_ASSET_KEY);
        // Start-up loads the page with nearest filtering before any label exists.
        page = director->getTextureCache()->addImageFromPath("kana_0.dat");
        ASSERT_NE(page, nullptr);
        // compose() copies texels one to one, so filtering that blends neighbouring texels would
        // break the exact comparison.
        page->setAliasTexParameters();
        // render() draws through this renderer, so its GL objects must exist before the first test
        // body runs.
        renderer.initGLObjects();
    }

    void TearDown() override
    {
        // Labels left in the pool go first, while the base fixture still stands.
        drainPool();
        TextFixture::TearDown();
    }

    static Label* kana(const std::string& text, LabelLayout::HAlignment alignment = LabelLayout::LEFT,
                       int maxWidth = 0)
    {
        // A failure is only recorded here and null is returned, so a test asserts again before it
        // uses the label.
        Label* label = Label::createWithBMFont("kana.dat", text, alignment, maxWidth);
        EXPECT_NE(label, nullptr);
        return label;
    }

    /// Draw `label` with its bottom-left corner at the origin; the draw calls it took.
    unsigned render(Label* label)
    {
        // A label's anchor is its middle by default; at (0, 0) the position is the bottom-left
        // corner, which is where compose() starts counting.
        label->setAnchorPoint(Point(0, 0));
        label->setPosition(Point(ORIGIN_X, ORIGIN_Y));
        gl.usePixelProjection();
        gl.clear();
        engine::Mat4 identity;
        engine::mat4Identity(&identity);
        // Visiting only queues the label's commands. The pixels and the number of draw calls are
        // there after renderer.render(), so the count is read last.
        label->visit(&renderer, identity, true);
        renderer.render();
        return renderer.getDrawCallCount();
    }

    Picture readBack() const
    {
        Picture picture;
        // Rows are added from y 0 upwards, which puts pixel (x, y) at index y * WINDOW + x, the
        // index that compose() writes to.
        for (int y = 0; y < WINDOW; ++y) {
            for (int x = 0; x < WINDOW; ++x)
                picture.push_back(gl.readPixel(x, y));
        }
        return picture;
    }

    /// The page texels of every character of the one-line `text`, copied to
    /// where the font file puts them (pen plus offset, the line's top less the
    /// y offset) and blended over black as the page's alpha asks, tinted by `tint`.
    Picture compose(const std::u16string& text, Color3B tint = Color3B::WHITE) const
    {
        // There is one pen and one line top here, so a text with a break would be composed
        // wrongly.
        EXPECT_EQ(text.find(u'\n'), std::u16string::npos);
        engine::Image image;
        EXPECT_TRUE(image.initWithImageFile("kana_0.dat"));
        // The texel address below steps by 4 bytes, which holds for this format alone.
        EXPECT_EQ(image.getRenderFormat(), engine::Texture2D::PixelFormat::RGBA8888);
        const unsigned char* texels = image.getData();
        Picture picture(std::size_t(WINDOW * WINDOW), Rgba{0, 0, 0, 0});
        int pen = 0;
        for (char16_t unit : text) {
            const FontFileNumbers::Char& glyph = fnt[unit];
            const int left = ORIGIN_X + pen + glyph.xoffset;
            // With a line height of 21 and a y offset of 3 the top is 20 + 21 - 3 = 38, and the
            // glyph's first row fills the pixels at y 37.
            const int top = ORIGIN_Y + fnt.lineHeight - glyph.yoffset;
            for (int row = 0; row < glyph.height; ++row) {
                for (int column = 0; column < glyph.width; ++column) {
                    const unsigned char* t = texels + 4 * ((glyph.y + row) * image.getWidth() + glyph.x + column);
                    // The page's rows run downwards and the picture's upwards, so a growing row
                    // lowers y. The 1 is taken off because top is the edge above the first row.
                    Rgba& out = picture[std::size_t((top - 1 - row) * WINDOW + left + column)];
                    // The pixel is blended over what earlier letters left there, so glyphs that
                    // overlap add up in text order, as drawn quads do.
                    out = over(t, image.isPremultipliedAlpha(), tint, out);
                }
            }
            pen += glyph.xadvance;
        }
        return picture;
    }

    /// `texel` tinted and blended over `below`, rounded as the driver does.
    static Rgba over(const unsigned char* texel, bool premultiplied, Color3B tint, Rgba below)
    {
        const int alpha = texel[3];
        // Adding 127 before dividing by 255 rounds to the nearest value. A texel of 200 with a
        // tint of 128 gives 25727 / 255 = 100; at alpha 128, not premultiplied, that becomes 12927
        // / 255 = 50. A premultiplied texel already contains its alpha, and weighting it again
        // would darken the edges.
        auto channel = [&](int index, int tintChannel, std::uint8_t under) {
            const int source = (texel[index] * tintChannel + 127) / 255;
            const int weighted = premultiplied ? source : (source * alpha + 127) / 255;
            return std::uint8_t(weighted + (under * (255 - alpha) + 127) / 255);
        };
        // Alpha is passed through from below unchanged, since the comparison ignores it.
        return Rgba{channel(0, tint.r, below.r), channel(1, tint.g, below.g), channel(2, tint.b, below.b), below.a};
    }

    /// Compare the colour channels; the first differing pixel is reported.
    static void expectSameColours(const Picture& actual, const Picture& expected)
    {
        // Differences are counted but only the first is described, so a shifted picture does not
        // flood the output. The loop runs over actual, and expected must have as many pixels.
        int differing = 0;
        for (std::size_t i = 0; i < actual.size(); ++i) {
            // Alpha is set to 0 on both sides: compose() does not work out what the window's alpha
            // becomes.
            const Rgba a{actual[i].r, actual[i].g, actual[i].b, 0};
            const Rgba e{expected[i].r, expected[i].g, expected[i].b, 0};
            // The count is raised only for a pixel that differs, because && stops before the
            // increment when the colours match.
            if (a != e && differing++ == 0)
                ADD_FAILURE() << "pixel (" << i % WINDOW << ", " << i / WINDOW << ") is " << a << ", expected " << e;
        }
        EXPECT_EQ(differing, 0);
    }

    static bool isBlack(const Picture& picture)
    {
        // Looks at colour alone. Tests use it to make sure that a comparison is not merely black
        // against black.
        for (const Rgba& pixel : picture) {
            if (pixel.r || pixel.g || pixel.b)
                return false;
        }
        return true;
    }

    /// What the end of a frame does: objects that only the autorelease pool holds go.
    static void drainPool() { engine::PoolManager::getInstance()->getCurrentPool()->clear(); }

    // The fixture takes no reference of its own to this texture, which it got from the director's
    // texture cache.
    engine::Texture2D* page = nullptr;
    engine::CommandRenderer renderer;
    // Read when the fixture object is built, before SetUp(), from the plain description and not
    // from the file the engine loads.
    const FontFileNumbers fnt{std::string(ZV_BINARY_DIR) + "/assets-plain/Texture/kana.fnt"};
};

TEST_F(LabelTest, ASecondUseOfTheSameAtlasKeepsItsReferenceCount)
{
    Label* label = kana("A");
    ASSERT_NE(label, nullptr);
    engine::FontAtlas* atlas = label->getFontAtlas();
    const unsigned count = atlas->getReferenceCount();
    // Setting the same font takes a reference and gives one back. A missed release would leave the
    // count one higher, a release too many one lower.
    EXPECT_TRUE(label->setBMFontFilePath("kana.dat"));
    EXPECT_EQ(label->getFontAtlas(), atlas);
    EXPECT_EQ(atlas->getReferenceCount(), count);
}

TEST_F(LabelTest, ABadFontGivesNoLabelAndAFailedChangeResets)
{
    testing_support::LogCapture log;
    EXPECT_EQ(Label::createWithBMFont("missing.fnt", "A"), nullptr);
    EXPECT_EQ(log.count("\"missing.fnt\""), 1u) << "the font says what is wrong, once";
    Label* label = kana("A");
    ASSERT_NE(label, nullptr);
    // A failed change does not keep the old font: the label drops its atlas and becomes a
    // system-font label.
    EXPECT_FALSE(label->setBMFontFilePath("missing.fnt"));
    EXPECT_EQ(label->getFontAtlas(), nullptr);
    EXPECT_EQ(label->getLabelType(), Label::LabelType::STRING_TEXTURE);
}

// A broken install fails every label of a screen the same way: the file that
// stops them is named once, however many labels ask for it.
TEST_F(LabelTest, AFontFileMissingOrRefusedToEveryLabelOfAScreenIsLoggedOnce)
{
    // Writes a description with a single letter, in which only the page's name varies. Its
    // parameter hides the fixture's page.
    auto describing = [this](const std::string& font, const std::string& page) {
        write(font, "common lineHeight=16\npage id=0 file=\"" + page + "\"\nchar id=65 width=4 height=4 xadvance=5\n");
    };
    // The expected lines are put together before any file is written; they need only the paths.
    // Each case uses a font name of its own, so a failure remembered for one cannot silence the
    // next.
    const struct {
        const char* what;
        const char* font;
        std::function<void()> install;
        std::string line;
    } cases[] = {
        {"a refused page", "refused.fnt",
         [&] {
             describing("refused.fnt", "empty.tga");
             write("empty.tga", "");
         },
         "refused '" + folder.file("empty.tga") + "': it is empty"},
        {"a missing page", "lonely.fnt", [&] { describing("lonely.fnt", "absent.tga"); },
         "page image \"" + folder.file("absent.tga") + "\" is missing"},
        {"a refused description", "empty.fnt", [&] { write("empty.fnt", ""); },
         "refused '" + folder.file("empty.fnt") + "': it is empty"},
        {"a missing description", "absent.fnt", [] {}, "no font description in \"absent.fnt\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The files are in place before the capture starts, so the captured lines come from making
        // labels alone.
        c.install();
        testing_support::LogCapture log;
        for (int label = 0; label < 6; ++label)
            EXPECT_EQ(Label::createWithBMFont(c.font, "A"), nullptr) << "label " << label;
        EXPECT_EQ(log.count(c.line), 1u) << "the line naming the file and what is wrong with it";
        // The count above finds the wanted line; this one also rules out a different message about
        // the same failure.
        EXPECT_EQ(log.lines.size(), 1u) << "nothing else repeats it, however many labels ask";
    }
}

TEST_F(LabelTest, ANullAtlasMakesASystemFontLabelOfTheSameText)
{
    Label* label = kana("スコア");
    // A second label keeps the atlas in use, so its pointer and count can still be read after the
    // first label has given up its reference.
    Label* sharing = kana("A");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(sharing, nullptr);
    render(label);
    engine::FontAtlas* atlas = label->getFontAtlas();
    const unsigned count = atlas->getReferenceCount();

    label->setFontAtlas(nullptr);
    EXPECT_EQ(label->getFontAtlas(), nullptr);
    EXPECT_EQ(atlas->getReferenceCount(), count - 1) << "its reference is given back";
    EXPECT_EQ(label->getLabelType(), Label::LabelType::STRING_TEXTURE);
    // One batch is still there without an atlas.
    EXPECT_EQ(label->getPageBatches().size(), 1u);
    render(label);
    ASSERT_NE(label->getTextSprite(), nullptr) << "the platform renders the text";
    EXPECT_EQ(label->getContentSize(), label->getTextSprite()->getContentSize());
    EXPECT_GT(label->getContentSize().width, 0.0f);
    // A second null must not release again: sharing still relies on the atlas, and the count has
    // to stay where it was.
    label->setFontAtlas(nullptr);
    EXPECT_EQ(atlas->getReferenceCount(), count - 1) << "a label without a font has nothing to give back";

    // The way back: with a font again the platform's sprite is gone and the same text, kept
    // through both changes, is drawn from the page.
    ASSERT_TRUE(label->setBMFontFilePath("kana.dat"));
    render(label);
    EXPECT_EQ(label->getTextSprite(), nullptr);
    expectSameColours(readBack(), compose(u"スコア"));
}

TEST_F(LabelTest, ACharacterMapLabelTakesOneCellACharacter)
{
    // Cells of 16 × 16 make four columns and two rows of this image. With '0' as the first cell,
    // "012" takes three of them, 3 × 16 = 48 wide and one cell high.
    write("grid.tga", text_testing::whiteImage(64, 32));
    auto* label = new Label();
    label->autorelease();
    ASSERT_TRUE(label->setCharMapWithFile("grid.tga", 16, 16, '0'));
    EXPECT_EQ(label->getLabelType(), Label::LabelType::CHARMAP);
    label->setString("012");
    EXPECT_EQ(label->getContentSize(), Size(48, 16));
    EXPECT_EQ(label->getBoundingBox().size, Size(48, 16));
    // As with a bitmap font, a map that cannot be loaded returns false and leaves a system-font
    // label instead of the old map.
    EXPECT_FALSE(label->setCharMapWithFile("absent.tga", 16, 16, '0'));
    EXPECT_EQ(label->getLabelType(), Label::LabelType::STRING_TEXTURE);
}

TEST_F(LabelTest, ChildrenCannotBeAddedFromOutside)
{
    Label* label = kana("A");
    ASSERT_NE(label, nullptr);
    // Compared with the count before and not with 0, so the test does not depend on children the
    // label may have made for itself.
    const std::size_t before = label->getChildrenCount();
    label->addChild(engine::Sprite::create());
    label->addChildWithZOrderAndTag(engine::Sprite::create(), 3, 7);
    EXPECT_EQ(label->getChildrenCount(), before);
}

TEST_F(LabelTest, TheDescriptionNamesTheTagAndTheText)
{
    Label* label = kana("スコア");
    ASSERT_NE(label, nullptr);
    label->setTag(5);
    EXPECT_EQ(label->getDescription(), "<Label | Tag = 5, Label = 'スコア'>");
    EXPECT_EQ(label->getString(), "スコア");
    // The middle anchor is the reason render() sets its own before it places a label.
    EXPECT_EQ(label->getAnchorPoint(), Point(0.5f, 0.5f));
}

TEST_F(LabelTest, TheGameFontHasNoKerningSoPensMoveByTheFilesAdvances)
{
    EXPECT_EQ(fnt.lineHeight, 21);
    // The expected widths and pictures add up advances and nothing else, so they hold only for a
    // font without kerning. A file without the line would give -1 and fail here as well.
    EXPECT_EQ(fnt.kernings, 0);
}

TEST_F(LabelTest, TheWidthComesFromTheFontsAdvances)
{
    // The last letter does not reach past its advance (a narrow one, for the
    // letters' dark edges make most digits wider), so nothing widens the sum.
    ASSERT_LE(fnt[u'1'].width, fnt[u'1'].xadvance);
    Label* label = kana("Lv.11");
    ASSERT_NE(label, nullptr);
    // The width is the sum of the five advances and the height is one line of 21; neither depends
    // on where the last letter's ink ends.
    EXPECT_EQ(label->getContentSize(), Size(static_cast<float>(fnt.advances(u"Lv.11")), 21));
}

TEST_F(LabelTest, TheDialogsSecondLineIsCentredUnderTheFirst)
{
    const std::u16string firstLine = u"あたらしいつえを";
    const std::u16string secondLine = u"てにいれた！";
    // The last letter of the whole text can widen the content past the longest line's pen. This
    // rules that out, so the width is the first line's advances.
    ASSERT_LE(fnt[u'！'].width, fnt[u'！'].xadvance);
    const int width = fnt.advances(firstLine);
    ASSERT_GT(width, fnt.advances(secondLine));
    // Where a line's last letter ends, from its pen, its x offset and its width.
    const auto lineEnd = [this](const std::u16string& line) {
        // The letters before the last count with their advances, the last one only up to its right
        // edge. In numbers: a pen of 17, an offset of 0 and a width of 8 end at 25, although the
        // pen moves on to 27.
        const FontFileNumbers::Char& last = fnt[line.back()];
        return static_cast<float>(fnt.advances(line.substr(0, line.size() - 1)) + last.xoffset + last.width);
    };
    // Each line moves by half of what its last letter leaves of the content width.
    const float firstShift = (static_cast<float>(width) - lineEnd(firstLine)) / 2;
    const float secondShift = (static_cast<float>(width) - lineEnd(secondLine)) / 2;
    // The shorter second line has to move further; without a difference the positions below would
    // not show that lines are centred one by one.
    ASSERT_GT(secondShift, firstShift);

    Label* label = kana("あたらしいつえを\nてにいれた！", LabelLayout::CENTER);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(static_cast<float>(width), static_cast<float>(2 * fnt.lineHeight)));
    const auto& letters = label->getLayout().getLetters();
    // Eight letters, the line break and six letters. The break has index 8, so the second line
    // starts at 9 and ends at 14.
    ASSERT_EQ(letters.size(), 15u);
    // The first line's top is at two line heights, the second's at one; the glyph's y offset comes
    // off each.
    EXPECT_EQ(letters[0].position, Point(static_cast<float>(fnt[u'あ'].xoffset) + firstShift,
                                         static_cast<float>(2 * fnt.lineHeight - fnt[u'あ'].yoffset)));
    EXPECT_EQ(letters[9].position, Point(static_cast<float>(fnt[u'て'].xoffset) + secondShift,
                                         static_cast<float>(fnt.lineHeight - fnt[u'て'].yoffset)));
    // The right edge of the last letter. What is left of the width beyond it equals secondShift,
    // so the line has the same gap on both sides.
    EXPECT_EQ(letters[14].position.x + letters[14].size.width, lineEnd(secondLine) + secondShift);
}

TEST_F(LabelTest, TheStaffDetailsAreFourLinesHigh)
{
    // Each line ends in a break, the last one too. A trailing break adds no line, so four breaks
    // make four lines.
    const std::string details = "グンムルのしゅるい -1 \n"
                                "こうどうかいすう\t +2 \n"
                                "スコアUP 　　　　　 30 \n"
                                "はじめからジェム1こついか \n";
    Label* label = kana("");
    ASSERT_NE(label, nullptr);
    // The content size is in the label's own space and leaves the scale out: 4 × 21 = 84, not the
    // 63 that show on the screen.
    label->setScale(0.75f);
    EXPECT_EQ(label->getContentSize(), Size(0, 0)) << "empty until set";
    label->setString(details);
    EXPECT_EQ(label->getStringNumLines(), 4);
    EXPECT_EQ(label->getContentSize().height, 84.0f);
}

TEST_F(LabelTest, LetterSpritesStandForTheirLetters)
{
    Label* label = kana("スコ\nア");
    ASSERT_NE(label, nullptr);
    engine::Sprite* letter = label->getLetter(3);
    ASSERT_NE(letter, nullptr) << "indices count the line break";
    // Asking twice gives the same sprite, so a caller can change a letter and find it again.
    EXPECT_EQ(label->getLetter(3), letter);
    EXPECT_EQ(label->getLetter(2), nullptr) << "the line break";
    EXPECT_EQ(label->getLetter(4), nullptr);
    // At the centre of ア's rectangle, which starts the second line.
    const FontFileNumbers::Char& a = fnt[u'ア'];
    // A sprite is placed by its middle, a letter in the layout by its top-left corner, so half the
    // width is added and half the height taken off.
    EXPECT_EQ(letter->getPosition(), Point(static_cast<float>(a.xoffset) + static_cast<float>(a.width) / 2,
                                           static_cast<float>(fnt.lineHeight - a.yoffset) -
                                               static_cast<float>(a.height) / 2));
    EXPECT_EQ(letter->getTextureRect().origin, Point(static_cast<float>(a.x), static_cast<float>(a.y)));
    EXPECT_EQ(letter->getTextureRect().size, Size(static_cast<float>(a.width), static_cast<float>(a.height)));
    // Makes the advance, not the ink, decide the width of the one-letter text set next.
    ASSERT_LE(fnt[u'ス'].width, fnt[u'ス'].xadvance);
    label->setString("ス");
    EXPECT_EQ(label->getContentSize().width, static_cast<float>(fnt[u'ス'].xadvance));
    // A letter's sprite carries its index as its tag. The new text has only index 0, so the sprite
    // for 3 must be gone, and the old pointer is not used any more.
    EXPECT_EQ(label->getChildByTag(3), nullptr) << "a letter past the new text goes";
}

TEST_F(LabelTest, TheTextIsDrawnFromThePageAtTheFilesRectangles)
{
    Label* label = kana("スコア");
    ASSERT_NE(label, nullptr);
    // The three letters share one page, so they go out as one batch.
    EXPECT_EQ(render(label), 1u) << "one draw call for the page";
    const Picture expected = compose(u"スコア");
    // Guards the comparison below: an empty expectation would match a label that draws nothing.
    ASSERT_FALSE(isBlack(expected));
    expectSameColours(readBack(), expected);
}

TEST_F(LabelTest, TheNodeColourTintsTheLetters)
{
    Label* label = kana("スコア");
    ASSERT_NE(label, nullptr);
    // The tint multiplies each channel: red stays as it is, while a green or blue of 200 becomes
    // 100.
    label->setColor(Color3B(255, 128, 128));
    render(label);
    expectSameColours(readBack(), compose(u"スコア", Color3B(255, 128, 128)));
}

TEST_F(LabelTest, NothingShowsAtOpacityZeroOrWithoutText)
{
    Label* faded = kana("スコア");
    ASSERT_NE(faded, nullptr);
    faded->setOpacity(0);
    render(faded);
    EXPECT_TRUE(isBlack(readBack()));

    Label* empty = kana("");
    ASSERT_NE(empty, nullptr);
    // An empty label costs no draw call at all, which is stricter than a black picture.
    EXPECT_EQ(render(empty), 0u);
    EXPECT_TRUE(isBlack(readBack()));
    // The same label gets a text after it was drawn empty, so being empty must not stick.
    empty->setString("スコア");
    render(empty);
    expectSameColours(readBack(), compose(u"スコア"));
}

TEST_F(LabelTest, TheShadowIsSharpWhateverTheBlurAndCostsOneMoreDraw)
{
    Label* sharp = kana("スコア");
    Label* blurred = kana("スコア");
    ASSERT_NE(sharp, nullptr);
    ASSERT_NE(blurred, nullptr);
    // The two labels differ only in the blur radius, 0 and 5, and the pictures must still be
    // equal. The two draw calls are the shadow and the text above it.
    sharp->enableShadow(Color4B(255, 0, 0, 255), Size(3, -3), 0);
    blurred->enableShadow(Color4B(255, 0, 0, 255), Size(3, -3), 5);
    EXPECT_EQ(render(sharp), 2u);
    const Picture withShadow = readBack();
    render(blurred);
    expectSameColours(readBack(), withShadow);

    Label* plain = kana("スコア");
    render(plain);
    const Picture text = readBack();
    EXPECT_NE(text, withShadow);
    // Below and right of the text, only the red shadow shows.
    bool redSeen = false;
    // White text lights green and blue along with red, so a pixel with red alone can come only
    // from the shadow.
    for (const Rgba& pixel : withShadow)
        redSeen = redSeen || (pixel.r > 0 && pixel.g == 0 && pixel.b == 0);
    EXPECT_TRUE(redSeen);
}

} // namespace

// ---- TrueType and system-font labels ---------------------------------------------------

namespace {

/// A FreeType face of its own, to check the label against.
class OwnFace {
public:
    OwnFace(const std::string& path, int pixels)
    {
        // The steps run left to right and stop at the first failure, which leaves ready false.
        // FreeType takes sizes in 1/64 point, and at 72 dpi a point is a pixel: 20 pixels are
        // passed as 1280.
        ready = FT_Init_FreeType(&library) == 0 && FT_New_Face(library, path.c_str(), 0, &face) == 0 &&
                FT_Set_Char_Size(face, pixels * 64, pixels * 64, 72, 72) == 0;
    }
    // The face goes before the library it was opened from. Either handle may be null after a
    // failed start, so both are checked.
    ~OwnFace()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
    // A copy would hold the same handles, and both destructors would free them.
    OwnFace(const OwnFace&) = delete;
    OwnFace& operator=(const OwnFace&) = delete;

    /// Render `unit`; its slot stays valid until the next call.
    FT_GlyphSlot render(char16_t unit) const
    {
        // Loading and rendering in one step leaves a bitmap with one byte of coverage a pixel. The
        // face has a single slot, which each call overwrites.
        EXPECT_EQ(FT_Load_Char(face, unit, FT_LOAD_RENDER), 0);
        return face->glyph;
    }
    // Metrics are in 1/64 pixel; the shift by 6 gives whole pixels, so 1152 becomes 18.
    int ascender() const { return static_cast<int>(face->size->metrics.ascender >> 6); }
    /// The face's line height in whole pixels.
    int lineHeight() const { return static_cast<int>(face->size->metrics.height >> 6); }

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    bool ready = false;
};

class TrueTypeLabelTest : public LabelTest {
protected:
    void SetUp() override
    {
        LabelTest::SetUp();
        gothic = text_testing::fontPath("IPAGothic");
        // An empty path means that the font was not found; stopping here names the missing package
        // instead of failing later on a font that does not load.
        ASSERT_FALSE(gothic.empty()) << "fonts-ipafont-gothic is installed";
    }

    // The font is set before the text. The label belongs to the autorelease pool alone, so a test
    // that drains the pool needs a reference of its own.
    Label* ttf(const std::string& text, int size, bool distanceField = false, int outline = 0)
    {
        auto* label = new Label();
        label->autorelease();
        engine::TrueTypeConfig config;
        config.fontFilePath = gothic;
        config.fontSize = size;
        config.distanceFieldEnabled = distanceField;
        config.outlineSize = outline;
        EXPECT_TRUE(label->setTTFConfig(config));
        label->setString(text);
        return label;
    }

    /// The pixels brighter than half, as a mask.
    static std::vector<bool> mask(const Picture& picture)
    {
        // One bright channel is enough. The cut at half brightness turns soft edges into yes or
        // no, so shapes can be compared although their edges are smoothed differently.
        std::vector<bool> lit;
        for (const Rgba& pixel : picture)
            lit.push_back(pixel.r > 127 || pixel.g > 127 || pixel.b > 127);
        return lit;
    }

    std::string gothic;
};

TEST_F(TrueTypeLabelTest, AdvancesAndPixelsAreFreeTypes)
{
    const std::u16string text = u"ラベルAg";
    Label* label = ttf("ラベルAg", 20);
    OwnFace face(gothic, 20);
    ASSERT_TRUE(face.ready);
    // The pens below add up bare advances; a face with kerning would shift the label's letters
    // away from them.
    ASSERT_FALSE(FT_HAS_KERNING(face.face)) << "the expected pens leave kerning out";
    render(label);
    const Picture drawn = readBack();

    const auto& letters = label->getLayout().getLetters();
    ASSERT_EQ(letters.size(), text.size());
    const int lineTop = face.lineHeight();
    Picture expected(std::size_t(WINDOW * WINDOW), Rgba{0, 0, 0, 0});
    int pen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        FT_GlyphSlot slot = face.render(text[i]);
        // Taking the glyph's own offset off the position leaves the pen, which must equal the sum
        // of the whole-pixel advances so far.
        EXPECT_EQ(letters[i].position.x - letters[i].definition.offsetX, static_cast<float>(pen)) << "letter " << i;
        const int left = ORIGIN_X + pen + slot->bitmap_left;
        // The baseline lies the ascender below the line's top, and bitmap_top counts up from the
        // baseline. With a line height of 20, an ascender of 18 and a bitmap_top of 15, the top is
        // 20 + 20 - 18 + 15 = 37.
        const int top = ORIGIN_Y + lineTop - face.ascender() + slot->bitmap_top;
        for (unsigned row = 0; row < slot->bitmap.rows; ++row) {
            for (unsigned column = 0; column < slot->bitmap.width; ++column) {
                // Rows are pitch bytes apart, which can be more than the width, so the pitch has
                // to be used to find a row.
                const std::uint8_t coverage = slot->bitmap.buffer[row * slot->bitmap.pitch + column];
                // White text over black shows the coverage itself in each colour channel.
                expected[std::size_t((top - 1 - int(row)) * WINDOW + left + int(column))] =
                    Rgba{coverage, coverage, coverage, 0};
            }
        }
        pen += static_cast<int>(slot->metrics.horiAdvance >> 6);
    }
    int worst = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i)
        worst = std::max({worst, std::abs(drawn[i].r - expected[i].r), std::abs(drawn[i].g - expected[i].g),
                          std::abs(drawn[i].b - expected[i].b)});
    // A channel may be off by up to 2, which leaves room for rounding in the blending; a glyph
    // that is one pixel out of place differs by far more at its edges.
    EXPECT_LE(worst, 2);
    EXPECT_FALSE(isBlack(drawn));
}

TEST_F(TrueTypeLabelTest, EachCharacterIsRenderedOnceForEveryLabelOfTheFont)
{
    // The counters are shared by the whole program, so they start from zero before each measured
    // step.
    engine::GlyphStats::reset();
    Label* first = ttf("ラベルのラベル", 24);
    // Asking for the size brings the layout up to date, so the glyphs have been looked up before
    // the counters are read.
    first->getContentSize();
    EXPECT_EQ(engine::GlyphStats::getGlyphsRendered(), 4u) << "ラ, ベ, ル and の";
    EXPECT_EQ(engine::GlyphStats::getLookups(), 7u);
    engine::GlyphStats::reset();
    first->setString("ルベラ");
    first->getContentSize();
    // The same font and size lead to the glyphs already rendered for the first label, which is
    // still in the pool; nothing new is rendered for either text.
    Label* second = ttf("のラベル", 24);
    second->getContentSize();
    EXPECT_EQ(engine::GlyphStats::getGlyphsRendered(), 0u);
}

TEST_F(TrueTypeLabelTest, ADistanceFieldLabelCoversWhatAPlainOneDoes)
{
    Label* plain = ttf("ラベル", 40);
    Label* field = ttf("ラベル", 40, true);
    // The field is rendered at 50 pixels and shown at 40, hence 40 / 50 = 0.8.
    EXPECT_EQ(field->getFontScale(), 40.0f / 50.0f);
    EXPECT_EQ(field->getScaleX(), 1.0f) << "the font scale stays out of sight";
    // The qualified call goes past the label's own getScaleX() to the scale the node is drawn
    // with, which includes the font scale.
    EXPECT_EQ(field->Node::getScaleX(), 0.8f);
    render(plain);
    const std::vector<bool> plainMask = mask(readBack());
    render(field);
    const std::vector<bool> fieldMask = mask(readBack());
    int both = 0;
    int either = 0;
    for (std::size_t i = 0; i < plainMask.size(); ++i) {
        // A true adds 1. The share of pixels lit in both pictures among those lit in either must
        // reach 0.9, so a field that is too fat fails as well as one that is too thin.
        both += plainMask[i] && fieldMask[i];
        either += plainMask[i] || fieldMask[i];
    }
    // Keeps the division below from dividing by zero when nothing was drawn.
    ASSERT_GT(either, 0);
    EXPECT_GE(static_cast<double>(both) / either, 0.9);
}

TEST_F(TrueTypeLabelTest, ADistanceFieldLabelWrapsAtItsWidthInItsOwnSpace)
{
    // A distance field renders at 50 pixels whatever the size: the label's own
    // space is the 50-pixel font's, and the font scale (here 0.5) only shrinks
    // the picture. The maximum width is measured in that space, like the
    // content size: three quarters of the text's run wraps it, though on the
    // screen the whole text is only half as wide.
    const std::u16string text = u"Label Label";
    OwnFace face(gothic, 50);
    ASSERT_TRUE(face.ready);
    float run = 0;
    for (char16_t unit : text)
        run += static_cast<float>(face.render(unit)->metrics.horiAdvance >> 6);
    // ttf() takes no maximum width, so the label starts as an empty bitmap-font label with the
    // width already set and changes its font afterwards. With a run of 280 the limit is 210: the
    // text wraps at 280, but would fit if it were measured at its screen width of 140.
    Label* label = kana("", LabelLayout::LEFT, static_cast<int>(run * 0.75f));
    ASSERT_NE(label, nullptr);
    engine::TrueTypeConfig config;
    config.fontFilePath = gothic;
    config.fontSize = 25;
    config.distanceFieldEnabled = true;
    ASSERT_TRUE(label->setTTFConfig(config));
    ASSERT_EQ(label->getFontScale(), 0.5f);
    label->setString("Label Label");
    const std::u16string wrapped = u"Label\nLabel";
    // The space gives way to the break, so the length stays 11.
    EXPECT_EQ(label->getLayout().getText(), std::vector<char16_t>(wrapped.begin(), wrapped.end()));
    EXPECT_EQ(label->getStringNumLines(), 2);
}

TEST_F(TrueTypeLabelTest, AnOutlineEndsTheDistanceFieldAndItsScale)
{
    Label* label = ttf("ラ", 40, true);
    label->setScale(0.5f);
    // The caller's 0.5 times the font scale of 0.8.
    EXPECT_EQ(label->Node::getScaleX(), 0.4f);
    label->enableOutline(Color4B(255, 0, 0, 255), 2);
    EXPECT_EQ(label->getFontScale(), 1.0f);
    EXPECT_EQ(label->Node::getScaleX(), 0.5f) << "the caller's scale, without the font's";
    EXPECT_EQ(label->getScaleX(), 0.5f);
}

TEST_F(TrueTypeLabelTest, ARedOutlineRingsWhiteGlyphs)
{
    Label* label = ttf("ロ", 40);
    label->enableOutline(Color4B(255, 0, 0, 255), 2);
    EXPECT_EQ(label->getLabelEffectType(), Label::LabelEffect::OUTLINE);
    EXPECT_EQ(label->getTTFConfig().outlineSize, 2);
    render(label);
    const Picture drawn = readBack();
    int rows = 0;
    // Each row is judged by its first bright pixel only. Dim pixels, the smoothed outer edge among
    // them, are passed over; then a green above 200 means white, and anything else counts as
    // outline.
    for (int y = 0; y < WINDOW; ++y) {
        // Walking in from the left, red comes before the first white.
        for (int x = 0; x < WINDOW; ++x) {
            const Rgba& pixel = drawn[std::size_t(y * WINDOW + x)];
            if (pixel.r < 200)
                continue;
            if (pixel.g > 200) {
                ADD_FAILURE() << "white at (" << x << ", " << y << ") without red before it";
            } else {
                ++rows;
            }
            // Past the first bright pixel red and white may follow in any order, so the rest of
            // the row is not looked at.
            break;
        }
    }
    // Without a minimum the test would pass on an empty picture.
    EXPECT_GT(rows, 10);
    label->disableEffect();
    EXPECT_EQ(label->getTTFConfig().outlineSize, 0);
    EXPECT_EQ(label->getLabelEffectType(), Label::LabelEffect::NORMAL);
}

TEST_F(TrueTypeLabelTest, TheProgramFollowsEffectDistanceFieldAndA8)
{
    auto* cache = engine::ShaderCache::getInstance();
    struct Case {
        const char* name;
        bool distanceField;
        int outline;
        bool glow;
        const char* program;
    };
    const Case cases[] = {
        {"plain TrueType: A8", false, 0, false, engine::BuiltinProgramKey::LABEL_NORMAL},
        {"distance field", true, 0, false, engine::BuiltinProgramKey::LABEL_DISTANCE_FIELD_NORMAL},
        {"outline, whatever the field", true, 2, false, engine::BuiltinProgramKey::LABEL_OUTLINE},
        {"glow on a distance field", true, 0, true, engine::BuiltinProgramKey::LABEL_DISTANCE_FIELD_GLOW},
        {"glow without a field changes nothing", false, 0, true, engine::BuiltinProgramKey::LABEL_NORMAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label* label = ttf("A", 20, c.distanceField, c.outline);
        // Glow is switched on after the font and the text, so the program has to change on a label
        // that is already set up.
        if (c.glow)
            label->enableGlow(Color4B(255, 255, 0, 255));
        // Programs are compared by address: the label must use the cache's own object for the key.
        EXPECT_EQ(label->getShaderProgram(), cache->getProgram(c.program));
        // Glow needs a distance field. On a plain label the call leaves the effect as it was, so
        // the type is GLOW only when both flags are set.
        EXPECT_EQ(label->getLabelEffectType() == Label::LabelEffect::GLOW, c.glow && c.distanceField);
    }
    Label* bitmap = kana("A");
    EXPECT_EQ(bitmap->getShaderProgram(), cache->getProgram(engine::BuiltinProgramKey::POSITION_TEXTURE_COLOR));
}

TEST_F(TrueTypeLabelTest, APurgeOfItsAtlasLaysTheLabelOutAgain)
{
    Label* label = ttf("ラベル", 20);
    // Scene-graph listeners hear events for nodes of the running scene.
    engine::Scene* scene = engine::Scene::create();
    // The label has to hang in the scene that runs, and a frame has to pass, before it hears the
    // event.
    scene->addChild(label);
    director->runWithScene(scene);
    director->runFrame();
    ASSERT_EQ(label->getTextureAtlas()->getTotalQuads(), 3);
    // The quads are removed by hand, so a new layout shows as a count that goes from 0 back to 3.
    label->getTextureAtlas()->removeAllQuads();
    engine::EventCustom other(Label::PURGE_TEXTURES_EVENT);
    director->getEventDispatcher()->dispatchEvent(&other);
    EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 0) << "another atlas's purge";
    engine::EventCustom purge(Label::PURGE_TEXTURES_EVENT);
    // The event's user data says which atlas was purged; the label answers only when it is its
    // own. The event sent before carries none.
    purge.setUserData(label->getFontAtlas());
    director->getEventDispatcher()->dispatchEvent(&purge);
    EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 3);
}

// Removing the page batches of a label, however it is done, leaves it
// drawing what it drew: the next layout adds them again.
TEST_F(TrueTypeLabelTest, PageBatchesTakenAwayAreAddedAgain)
{
    // Enough large ideographs to fill the first page (the face lacks some of
    // them), so that the next label's letter lands on a later one.
    std::u16string ideographs;
    // 200 neighbouring code units at size 128 take more room than one page offers, as the asserts
    // on the page count and the letter's page confirm.
    for (char16_t unit = 0x4E00; unit < 0x4E00 + 200; ++unit)
        ideographs += unit;
    std::unique_ptr<char[]> filler =
        engine::utf16ToUtf8(ideographs.data(), static_cast<int>(ideographs.size()), nullptr, nullptr);
    ASSERT_NE(filler, nullptr);
    // The size is asked for to have the letters rendered into the atlas now, before the next label
    // adds its own.
    ttf(filler.get(), 128)->getContentSize();
    Label* label = ttf("ラ", 128);
    // Draining the pool after a removal would otherwise free the label itself.
    engine::RefPtr<Label> keep(label);
    render(label);
    const std::size_t pages = label->getPageBatches().size();
    ASSERT_GT(pages, 1u);
    // The letter must be on a later page; on the first one, removing the others would not change
    // what is drawn.
    ASSERT_GT(label->getLayout().getLetters().at(0).definition.page, 0);
    const Picture drawn = readBack();
    ASSERT_FALSE(isBlack(drawn));

    // Three ways out: through the label's children, through the batch itself, and through a
    // removal by pointer. The lambdas capture nothing, so they convert to plain function pointers.
    const std::pair<const char*, void (*)(Label*)> removals[] = {
        {"all children", [](Label* l) { l->removeAllChildren(); }},
        {"the second page from its parent", [](Label* l) { l->getPageBatches()[1]->removeFromParent(); }},
        {"the last page by the label", [](Label* l) { l->removeChild(l->getPageBatches().back()); }},
    };
    for (const auto& [name, remove] : removals) {
        SCOPED_TRACE(name);
        remove(label);
        // The removed batches are really freed here, so a pointer that the label still kept would
        // be used after its end in the next draw.
        drainPool();
        EXPECT_EQ(label->getPageBatches().size(), 1u);
        render(label);
        EXPECT_EQ(label->getPageBatches().size(), pages);
        // The first batch is not a child of the label, so there is one child fewer than there are
        // pages.
        EXPECT_EQ(label->getChildrenCount(), pages - 1);
        expectSameColours(readBack(), drawn);
    }
}

TEST_F(TrueTypeLabelTest, ABadFontFileLeavesASystemFontLabelWithItsText)
{
    const std::string junk = write("junk.ttf", "not a font at all");
    auto* label = new Label();
    label->autorelease();
    // The text is set before the font fails, to see that the fall-back keeps it.
    label->setString("ラベル");
    engine::TrueTypeConfig config;
    config.fontFilePath = junk;
    EXPECT_FALSE(label->setTTFConfig(config));
    EXPECT_EQ(label->getLabelType(), Label::LabelType::STRING_TEXTURE);
    EXPECT_EQ(label->getString(), "ラベル");
    // Asking for the width makes the device render the text; a label stuck between two types would
    // report 0.
    EXPECT_GT(label->getContentSize().width, 0.0f) << "the device renders it";
}

class SystemFontLabelTest : public LabelTest {
protected:
    // A new label has no font file or atlas, so setting a text is enough to have the device render
    // it.
    static Label* system(const std::string& text)
    {
        auto* label = new Label();
        label->autorelease();
        label->setString(text);
        return label;
    }
};

TEST_F(SystemFontLabelTest, TheSizeIsTheDeviceTextsAndTheShadowSitsAtItsOffset)
{
    Label* label = system("スコア");
    // Rendered apart from the label but with its font definition, so the two sizes must agree.
    engine::Texture2D measured;
    ASSERT_TRUE(measured.initWithString("スコア", label->getFontDefinition()));
    EXPECT_EQ(label->getContentSize(), measured.getContentSize());
    ASSERT_NE(label->getTextSprite(), nullptr);

    // The shadow colour is split up: its red, green and blue become the sprite's colour and its
    // alpha of 128 the opacity.
    label->enableShadow(Color4B(255, 0, 0, 128), Size(3, -4));
    render(label);
    engine::Sprite* shadow = label->getShadowSprite();
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->getPosition(), Point(3, -4));
    EXPECT_EQ(shadow->getColor(), Color3B(255, 0, 0));
    EXPECT_EQ(shadow->getOpacity(), 128);
    // The shadow shows the text's own texture, so the text is not rendered a second time for it.
    EXPECT_EQ(shadow->getTexture(), label->getTextSprite()->getTexture());
}

TEST_F(SystemFontLabelTest, ATranslucentTextColourRendersOnce)
{
    Label* label = system("スコア");
    label->setTextColor(Color4B(255, 255, 255, 128));
    render(label);
    engine::Sprite* first = label->getTextSprite();
    ASSERT_NE(first, nullptr);
    // Drawing an unchanged label again must keep its sprite. A colour with alpha 128 is the case
    // at hand, since a comparison that lost the alpha would see a change in each frame.
    for (int frame = 0; frame < 9; ++frame)
        render(label);
    EXPECT_EQ(label->getTextSprite(), first) << "the autorelease pool keeps the old one, so a new one would differ";
    label->setTextColor(Color4B(255, 0, 0, 128));
    render(label);
    EXPECT_NE(label->getTextSprite(), first) << "a changed colour makes it again";
}

TEST_F(SystemFontLabelTest, AFontDefinitionWithAShadow)
{
    engine::FontDefinition definition;
    definition.fontName = "DejaVu Sans";
    definition.fontSize = 18;
    definition.fillColor = Color3B(10, 20, 30);
    definition.shadow.enabled = true;
    definition.shadow.offset = Size(2, -2);
    Label* label = system("Score");
    label->setFontDefinition(definition);
    // The shadow moves from the definition to the label, which reports it as enabled while the
    // stored definition has it switched off. Left on in both, it would be drawn twice.
    EXPECT_TRUE(label->isShadowEnabled());
    EXPECT_FALSE(label->getFontDefinition().shadow.enabled) << "the label draws the shadow, not the device";
    // The fill colour has no alpha; full opacity is put in its place.
    EXPECT_EQ(label->getTextColor(), Color4B(10, 20, 30, 255));
    EXPECT_EQ(label->getSystemFontName(), "DejaVu Sans");
    EXPECT_EQ(label->getSystemFontSize(), 18.0f);
    render(label);
    ASSERT_NE(label->getShadowSprite(), nullptr);
    EXPECT_EQ(label->getShadowSprite()->getPosition(), Point(2, -2));
}

// The picture and its shadow are children the label made: taken away, they
// are made again at the next draw.
TEST_F(SystemFontLabelTest, ThePictureAndItsShadowTakenAwayAreMadeAgain)
{
    Label* label = system("スコア");
    // drainPool() runs in each round, and without this reference the first would free the label.
    engine::RefPtr<Label> keep(label);
    label->enableShadow(Color4B(255, 0, 0, 255), Size(3, -3));
    render(label);
    ASSERT_NE(label->getTextSprite(), nullptr);
    ASSERT_NE(label->getShadowSprite(), nullptr);
    const Size size = label->getContentSize();

    // The rounds share one label, so each removal starts from what the previous round had made
    // again.
    const std::pair<const char*, void (*)(Label*)> removals[] = {
        {"all children", [](Label* l) { l->removeAllChildren(); }},
        {"the picture from its parent", [](Label* l) { l->getTextSprite()->removeFromParent(); }},
        {"the shadow by the label", [](Label* l) { l->removeChild(l->getShadowSprite()); }},
        {"both, one by one", [](Label* l) {
             l->removeChild(l->getShadowSprite(), false);
             l->removeChild(l->getTextSprite(), false);
         }},
    };
    for (const auto& [name, remove] : removals) {
        SCOPED_TRACE(name);
        remove(label);
        // Frees the removed sprites before the next draw, so the label cannot get by with pointers
        // to the old ones.
        drainPool();
        render(label);
        ASSERT_NE(label->getTextSprite(), nullptr);
        ASSERT_NE(label->getShadowSprite(), nullptr);
        // Exactly the picture and its shadow: when only one of them was taken away, the other must
        // not be there twice.
        EXPECT_EQ(label->getChildrenCount(), 2u);
        EXPECT_EQ(label->getTextSprite()->getParent(), label);
        EXPECT_EQ(label->getShadowSprite()->getParent(), label);
        // A new picture has a new texture, and the shadow has to follow it and not hold on to the
        // old one.
        EXPECT_EQ(label->getShadowSprite()->getTexture(), label->getTextSprite()->getTexture());
        EXPECT_EQ(label->getShadowSprite()->getPosition(), Point(3, -3));
        EXPECT_EQ(label->getContentSize(), size);
    }
}

TEST_F(SystemFontLabelTest, TextTheDeviceCannotRenderLeavesNoSprite)
{
    Label* label = system("");
    // An empty text gives the device nothing to render, which ends in a size of zero and no child.
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    EXPECT_EQ(label->getTextSprite(), nullptr);
    EXPECT_EQ(label->getChildrenCount(), 0u);
    label->setString("A");
    EXPECT_GT(label->getContentSize().width, 0.0f);
    // Going back to the empty text has to remove the sprite that "A" made, and its size along with
    // it.
    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    EXPECT_EQ(label->getChildrenCount(), 0u) << "never a null child";
}

} // namespace
