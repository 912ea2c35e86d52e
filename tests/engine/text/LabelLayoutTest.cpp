// Layouts of a small bitmap font whose numbers are easy to follow: where
// each letter lands, how lines wrap and how they are aligned.
#include "engine/text/LabelLayout.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/PoolManager.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/GlyphAtlasRegistry.h"
#include "engine/text/Label.h"

#include "TextTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Label;
using engine::LabelLayout;

namespace {

// Line height 16. A and B are 8 × 10 and advance 10; A hangs 1 to the right.
// The space advances 5, the two kana are 16 × 16 and advance 16; C is missing.
// The pair A, B kerns by -3.
constexpr const char* SMALL_FONT = "common lineHeight=16\npage id=0 file=\"page.tga\"\n"
                                   "char id=65 x=0 y=0 width=8 height=10 xoffset=1 yoffset=2 xadvance=10\n"
                                   "char id=66 x=10 y=0 width=8 height=10 xoffset=0 yoffset=2 xadvance=10\n"
                                   "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5\n"
                                   "char id=12354 x=20 y=0 width=16 height=16 xoffset=0 yoffset=0 xadvance=16\n"
                                   "char id=12356 x=40 y=0 width=16 height=16 xoffset=0 yoffset=0 xadvance=16\n"
                                   "kerning first=65 second=66 amount=-3\n";

// One expected letter. The index counts units of the laid-out text, line breaks and missing
// letters included, so "A\nB" lists letters 0 and 2. y is measured upwards from the bottom of the
// text.
struct Placed {
    std::size_t index;
    float x;
    float y;
};

// A text and the layout it must give. laidOut is the text after wrapping: a wrap turns a space
// into a line break, or puts a break between two kana, which moves the later indices up by one, so
// "あいあ" lists its last letter as 3.
struct LayoutCase {
    const char* name;
    const char* text;
    LabelLayout::HAlignment alignment;
    int maxLineWidth;
    const char16_t* laidOut;
    int lines;
    std::vector<Placed> letters; // every valid letter, top-left corners
    float width;
    float height;
};

class LabelLayoutTest : public text_testing::TextFixture {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        // The page has to contain the rectangles that the font names; the one furthest right
        // starts at x 40 and ends at 56.
        write("page.tga", text_testing::whiteImage(64, 32));
        write("small.fnt", SMALL_FONT);
    }

    void TearDown() override
    {
        // The pool lets go of the test's labels before the base fixture is torn down, so they do
        // not outlive what they were made with.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        TextFixture::TearDown();
    }

    // EXPECT is used because gtest's ASSERT can only leave a void function. A null label is
    // therefore returned, and the callers assert again before they use it. With a maxWidth of 0
    // lines do not wrap.
    static Label* make(const char* text, LabelLayout::HAlignment alignment = LabelLayout::LEFT, int maxWidth = 0)
    {
        Label* label = Label::createWithBMFont("small.fnt", text, alignment, maxWidth);
        EXPECT_NE(label, nullptr);
        return label;
    }
};

TEST_F(LabelLayoutTest, LettersLandWhereTheFontAndTheRulesPutThem)
{
    // A position is the pen plus the glyph's offset, with y taken down from the line's top: in two
    // lines of 16, A is at 32 - 2 = 30 or 16 - 2 = 14. "AAB\nAC\nA" is 10 + 10 - 3 + 10 = 27 wide.
    // The last letter of its first line ends at 17 + 8 = 25, so that line moves by (27 - 25) / 2 =
    // 1; the third moves by (27 - 9) / 2 = 9, which puts its A at 10.
    const std::vector<LayoutCase> cases = {
        {"a break starts a line one line height lower at pen x 0", "A\nB", LabelLayout::LEFT, 0, u"A\nB", 2,
         {{0, 1, 30}, {2, 0, 14}}, 10, 32},
        {"one centred line is not shifted; the pair kerns", "AB", LabelLayout::CENTER, 0, u"AB", 1,
         {{0, 1, 14}, {1, 7, 14}}, 17, 16},
        {"kerning moves the rest of the line", "ABA", LabelLayout::LEFT, 0, u"ABA", 1,
         {{0, 1, 14}, {1, 7, 14}, {2, 18, 14}}, 27, 16},
        {"a trailing break adds no line", "A\n", LabelLayout::LEFT, 0, u"A\n", 1, {{0, 1, 14}}, 10, 16},
        {"two words wrap and the space goes", "AA BB", LabelLayout::LEFT, 25, u"AA\nBB", 2,
         {{0, 1, 30}, {1, 11, 30}, {3, 0, 14}, {4, 10, 14}}, 20, 32},
        {"a long word overflows on its line", "AAAA", LabelLayout::LEFT, 25, u"AAAA", 1,
         {{0, 1, 14}, {1, 11, 14}, {2, 21, 14}, {3, 31, 14}}, 40, 16},
        {"CJK breaks between any two characters", "あいあ", LabelLayout::LEFT, 40, u"あい\nあ", 2,
         {{0, 0, 32}, {1, 16, 32}, {3, 0, 16}}, 32, 32},
        {"a Latin word after CJK moves as a whole", "あいAB", LabelLayout::LEFT, 40, u"あい\nAB", 2,
         {{0, 0, 32}, {1, 16, 32}, {3, 1, 14}, {4, 7, 14}}, 32, 32},
        {"a line ending in a missing letter stays, the others centre", "AAB\nAC\nA", LabelLayout::CENTER, 0,
         u"AAB\nAC\nA", 3, {{0, 2, 46}, {1, 12, 46}, {2, 18, 46}, {4, 1, 30}, {7, 10, 14}}, 27, 48},
        {"right alignment moves a line to the widest", "AAB\nA", LabelLayout::RIGHT, 0, u"AAB\nA", 2,
         {{0, 3, 30}, {1, 13, 30}, {2, 19, 30}, {4, 19, 14}}, 27, 32},
        {"an empty line survives a wrap after it", "A\n\nAAA", LabelLayout::LEFT, 25, u"A\n\nAAA", 3,
         {{0, 1, 46}, {3, 1, 14}, {4, 11, 14}, {5, 21, 14}}, 30, 48},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        Label* label = make(c.text, c.alignment, c.maxLineWidth);
        ASSERT_NE(label, nullptr);
        const LabelLayout& layout = label->getLayout();
        EXPECT_EQ(layout.getText(), std::vector<char16_t>(c.laidOut, c.laidOut + std::char_traits<char16_t>::length(c.laidOut)));
        EXPECT_EQ(label->getStringNumLines(), c.lines);
        // Line breaks and missing letters have no valid definition, so a case lists only what is
        // left after dropping them.
        std::vector<std::size_t> valid;
        for (std::size_t i = 0; i < layout.getLetters().size(); ++i) {
            if (layout.getLetters()[i].definition.valid)
                valid.push_back(i);
        }
        // The loop below indexes both lists with k, so it must not start when their sizes differ.
        ASSERT_EQ(valid.size(), c.letters.size());
        for (std::size_t k = 0; k < c.letters.size(); ++k) {
            SCOPED_TRACE("letter " + std::to_string(c.letters[k].index));
            ASSERT_EQ(valid[k], c.letters[k].index);
            // Exact comparison of floats works here because the expected values are small whole
            // numbers.
            EXPECT_EQ(layout.getLetters()[valid[k]].position.x, c.letters[k].x);
            EXPECT_EQ(layout.getLetters()[valid[k]].position.y, c.letters[k].y);
        }
        EXPECT_EQ(label->getContentSize().width, c.width);
        EXPECT_EQ(label->getContentSize().height, c.height);
    }
}

TEST_F(LabelLayoutTest, AMissingLetterTakesNoSpaceAndIsNamedInTheLog)
{
    // The capture has to start before the label is made, so that a message logged while the text
    // is looked up is heard.
    testing_support::LogCapture log;
    Label* label = make("ACA");
    ASSERT_NE(label, nullptr);
    const auto& letters = label->getLayout().getLetters();
    ASSERT_EQ(letters.size(), 3u);
    EXPECT_FALSE(letters[1].definition.valid);
    EXPECT_EQ(letters[1].size.width, 0.0f) << "no stale size from an earlier look-up";
    // The pen is at 10 after the first A and C adds nothing, so the second A lands at 10 + 1; the
    // width is two advances of 10.
    EXPECT_EQ(letters[2].position.x, 11.0f);
    EXPECT_EQ(label->getContentSize().width, 20.0f);
    EXPECT_TRUE(log.contains("Label: can't find letter definition in font file for letter: U+0043"));
    EXPECT_EQ(label->getLetter(1), nullptr);
}

TEST_F(LabelLayoutTest, TheLastLetterOfTheTextWidensTheLongestLine)
{
    // W is drawn 14 wide but advances 10. The reach past the advance is the
    // last letter's of the whole text, whichever line it ends: the longest
    // line's pen (30) less that letter's advance plus its width.
    write("wide.fnt", std::string(SMALL_FONT) +
                          "char id=87 x=0 y=12 width=14 height=10 xoffset=0 yoffset=2 xadvance=10\n");
    struct Case {
        const char* text;
        float width;
    };
    // "AAW" gives 30 - 10 + 14 = 34, and so does "AAA\nW", although W stands on the short line.
    // When A comes last, 30 - 10 + 8 = 28 is less than the pen, and the width stays at 30 even
    // where W ends the longest line.
    for (const Case& c : {Case{"AAW", 34.0f}, Case{"AAA\nW", 34.0f}, Case{"AAW\nA", 30.0f}, Case{"W\nAAA", 30.0f}}) {
        SCOPED_TRACE(c.text);
        Label* label = Label::createWithBMFont("wide.fnt", c.text);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getContentSize().width, c.width);
    }
}

TEST_F(LabelLayoutTest, MalformedTextShowsAsMissing)
{
    testing_support::LogCapture log;
    // The literal is in two pieces because A is a hexadecimal digit: written as one, the escape
    // would swallow it. The bad byte becomes one unit, 0xFFFF, and takes no space, as a missing
    // letter does.
    Label* label = make("A\xff" "A");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLayout().getText(), (std::vector<char16_t>{u'A', 0xFFFF, u'A'}));
    EXPECT_EQ(label->getLayout().getLetters()[2].position.x, 11.0f);
    EXPECT_TRUE(log.contains("U+FFFF"));
}

TEST_F(LabelLayoutTest, ATextTallerThanTheBoxIsCutAtTheLastWholeLine)
{
    // Only the layout itself offers a box height.
    engine::FontAtlas* atlas = engine::GlyphAtlasRegistry::getFNTAtlas("small.fnt");
    ASSERT_NE(atlas, nullptr);
    LabelLayout layout;
    layout.setText({u'A', u'\n', u'A', u'\n', u'A'}, atlas->getFont());
    LabelLayout::Metrics metrics{16.0f, 1.0f, 40, LabelLayout::TOP};
    EXPECT_TRUE(layout.createLetters(*atlas, metrics));
    EXPECT_EQ(layout.getLetters().size(), 4u) << "the walk stops below the second line";
    EXPECT_EQ(layout.getLetters()[0].position.y, 38.0f);
    EXPECT_EQ(layout.getContentSize().height, 40.0f);
    // getFNTAtlas() hands out a reference that the test has to give back itself, since no label
    // owns it here.
    engine::GlyphAtlasRegistry::releaseFontAtlas(atlas);
}

TEST_F(LabelLayoutTest, TwoLinesInABoxStartAtItsTopItsMiddleOrTheirOwnHeight)
{
    engine::FontAtlas* atlas = engine::GlyphAtlasRegistry::getFNTAtlas("small.fnt");
    ASSERT_NE(atlas, nullptr);
    // Two lines of 16 in a box of 40: the pen starts at 40, (40 + 32) / 2 or 32; A hangs 2 below it.
    const struct {
        LabelLayout::VAlignment alignment;
        float firstY;
    } cases[] = {{LabelLayout::TOP, 38.0f}, {LabelLayout::MIDDLE, 34.0f}, {LabelLayout::BOTTOM, 30.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alignment);
        // A fresh layout for each alignment, so no position is left over from the case before.
        LabelLayout layout;
        layout.setText({u'A', u'\n', u'A'}, atlas->getFont());
        EXPECT_TRUE(layout.createLetters(*atlas, LabelLayout::Metrics{16.0f, 1.0f, 40, c.alignment}));
        ASSERT_EQ(layout.getLetters().size(), 3u);
        EXPECT_EQ(layout.getLetters()[0].position.y, c.firstY);
        EXPECT_EQ(layout.getLetters()[2].position.y, c.firstY - 16.0f);
    }
    // The layouts ended with their loop rounds, so the atlas is given back after its last use.
    engine::GlyphAtlasRegistry::releaseFontAtlas(atlas);
}

} // namespace
