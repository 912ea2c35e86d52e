/*
 * Checks the reading of bitmap font descriptions in their text and binary forms, and the cache of
 * parsed configurations. Most tests write bytes to a file in the fixture's folder, parse it
 * through BMFontConfiguration::create and compare the result with a table of expected values.
 * Malformed input falls into two groups: a bad line or record is skipped while the rest is kept,
 * but a binary block reaching past the end refuses the whole file. The cache tests rewrite or add
 * a file between lookups to tell a fresh parse from a stored result.
 */
#include "engine/render/GLContextQueries.h"
#include "engine/text/BMFontConfiguration.h"

#include "TextTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::BMFontConfiguration;
using text_testing::BinaryFont;
using text_testing::charRecord;
using text_testing::kerningRecord;

namespace {

// The same small font in both forms.
const std::vector<std::string> TEXT_LINES = {
    "info face=\"Test\" size=20 bold=0 padding=1,2,3,4 spacing=1,1",
    "common lineHeight=21 base=17 scaleW=256 scaleH=256 pages=1 packed=0",
    "page id=0 file=\"test_0.png\"",
    "chars count=2",
    "char id=65 x=10 y=20 width=8 height=12 xoffset=-1 yoffset=3 xadvance=9 page=0 chnl=15",
    "char id=12354 x=30 y=0 width=18 height=19 xoffset=1 yoffset=-2 xadvance=20 page=0 chnl=15",
    "kernings count=1",
    "kerning first=65 second=12354 amount=-2",
};

// The ending follows the last line as well; a test that needs an unterminated file removes it
// afterwards.
std::string joined(const std::vector<std::string>& lines, const std::string& ending)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + ending;
    return text;
}

// Builds the binary counterpart of TEXT_LINES. The two must be changed together, since one helper
// checks both against the same values.
std::string binaryTestFont()
{
    // The four padding values sit at bytes 7 to 10 of the info block, in the order top, right,
    // bottom, left. Zero bytes are added as counted strings or single characters, because a string
    // literal used in a sum ends at its first NUL.
    std::string info = std::string(7, '\0') + "\x01\x02\x03\x04" + std::string(3, '\0') + "Test" + '\0';
    // Block 1 holds the info, 2 the common values beginning with the line height in two bytes, 3
    // the page name, 4 the characters and 5 the kerning pairs.
    return BinaryFont()
        .block(1, info)
        .block(2, text_testing::littleEndian(21, 2) + std::string(13, '\0'))
        .block(3, std::string("test_0.png") + '\0')
        .block(4, charRecord(65, 10, 20, 8, 12, -1, 3, 9) + charRecord(12354, 30, 0, 18, 19, 1, -2, 20))
        .block(5, kerningRecord(65, 12354, -2))
        .bytes;
}

// The parsed values copied out of a configuration, so that they can be checked in one place.
struct Summary {
    int lineHeight;
    BMFontConfiguration::Padding padding;
    std::string atlasName;
    // Runs parallel to characterSet: the definition at index i belongs to the id at index i.
    std::vector<BMFontConfiguration::CharDefinition> definitions;
    std::vector<unsigned> characterSet;
    // The amount for the pair 65, 12354, the one pair in the test font.
    int kerningAB;
    size_t kerningPairs;
};

// Tests write EXPECT_TRUE(a == b) with this operator: EXPECT_EQ compares inside googletest's own
// templates, where an operator from this unnamed namespace is not found for a type of the engine
// namespace. Rectangles are compared with a tolerance, the other fields exactly.
bool operator==(const BMFontConfiguration::CharDefinition& a, const BMFontConfiguration::CharDefinition& b)
{
    return a.id == b.id && a.rect.isNearlyEqual(b.rect) && a.xOffset == b.xOffset && a.yOffset == b.yOffset &&
           a.xAdvance == b.xAdvance;
}

// Adds parsing and comparing to the shared text fixture, which supplies the folder and the writing
// of files.
class BMFontConfigurationTest : public text_testing::TextFixture {
protected:
    // A fresh configuration of `bytes` as if read from <folder>/font.fnt; null when refused.
    BMFontConfiguration* parse(const std::string& bytes)
    {
        BMFontConfiguration* configuration = BMFontConfiguration::create(write("font.fnt", bytes));
        return configuration;
    }

    // Relies on every id in the character set having a definition, since the result of
    // findDefinition is dereferenced without a test.
    Summary summarize(const BMFontConfiguration& configuration) const
    {
        Summary summary{configuration.getCommonHeight(), configuration.getPadding(), configuration.getAtlasName(),
                        {}, {configuration.getCharacterSet().begin(), configuration.getCharacterSet().end()},
                        configuration.getKerningAmount(65, 12354), configuration.getKerningPairCount()};
        for (unsigned id : summary.characterSet)
            summary.definitions.push_back(*configuration.findDefinition(id));
        return summary;
    }

    void expectTestFont(const BMFontConfiguration* configuration)
    {
        // A failed ASSERT leaves this helper but not the calling test, so the caller goes on to
        // its next input.
        ASSERT_NE(configuration, nullptr);
        Summary font = summarize(*configuration);
        EXPECT_EQ(font.lineHeight, 21);
        EXPECT_EQ(font.padding.top, 1);
        EXPECT_EQ(font.padding.right, 2);
        EXPECT_EQ(font.padding.bottom, 3);
        EXPECT_EQ(font.padding.left, 4);
        // The page name is resolved against the folder of the font file, so the expected value is
        // a full path.
        EXPECT_EQ(font.atlasName, folder.file("test_0.png"));
        // Must stop here on a mismatch, because the next two checks index the definitions at 0 and
        // 1.
        ASSERT_EQ(font.characterSet, (std::vector<unsigned>{65, 12354}));
        EXPECT_TRUE(font.definitions[0] == (BMFontConfiguration::CharDefinition{65, {10, 20, 8, 12}, -1, 3, 9}));
        EXPECT_TRUE(font.definitions[1] == (BMFontConfiguration::CharDefinition{12354, {30, 0, 18, 19}, 1, -2, 20}));
        EXPECT_EQ(font.kerningAB, -2);
        EXPECT_EQ(font.kerningPairs, 1u);
    }
};

TEST_F(BMFontConfigurationTest, TextWithLfOrCrLfAndTheBinaryFormReadAlike)
{
    for (const std::string& bytes : {joined(TEXT_LINES, "\n"), joined(TEXT_LINES, "\r\n"), binaryTestFont()}) {
        // The first three bytes label the input in a failure message; the text variants both show
        // "inf".
        SCOPED_TRACE(bytes.substr(0, 3));
        expectTestFont(parse(bytes));
    }
    // The last line needs no line break.
    std::string unterminated = joined(TEXT_LINES, "\n");
    // Takes away the final line feed, so the kerning line ends with the file.
    unterminated.pop_back();
    expectTestFont(parse(unterminated));
}

// One description line after a fixed header; what the table of characters holds then.
struct CharLineCase {
    const char* name;
    std::vector<std::string> lines;
    // The complete table: its size is compared too, so a surplus character fails the case.
    std::vector<BMFontConfiguration::CharDefinition> expected;
    // A piece of the message that must be logged, or null when the log has to stay empty.
    const char* logged;
};

TEST_F(BMFontConfigurationTest, CharacterLines)
{
    // The rejected values lie just where narrowing would hide them: 65601 is 65536 + 65, so cut to
    // 16 bits it would pass for character 65. An offset of 40000 exceeds 32767, and an advance of
    // -32769 is one below the lowest value kept. A character on another page is logged but still
    // stored.
    const std::vector<CharLineCase> cases = {
        {"count line is no character", {"chars count=5"}, {}, nullptr},
        {"missing keys leave 0", {"char id=66 x=7"}, {{66, {7, 0, 0, 0}, 0, 0, 0}}, nullptr},
        {"a line beginning \"char\" is a character, others are ignored", {"charset id=67", "kernings count=3", "junk"}, {{67, {}, 0, 0, 0}}, nullptr},
        {"repeated id replaces", {"char id=68 x=1 xadvance=2", "char id=68 x=3 xadvance=4"},
         {{68, {3, 0, 0, 0}, 0, 0, 4}}, nullptr},
        {"id above 0xFFFF skipped", {"char id=65601 x=1", "char id=69"}, {{69, {}, 0, 0, 0}}, "not a UTF-16 unit"},
        {"negative id skipped", {"char id=-1 x=1"}, {}, "not a UTF-16 unit"},
        {"offset out of 16 bits skipped", {"char id=70 xoffset=40000"}, {}, "out of range"},
        {"advance out of 16 bits skipped", {"char id=71 xadvance=-32769"}, {}, "out of range"},
        {"16-bit limits kept", {"char id=72 xoffset=-32768 yoffset=32767 xadvance=0"},
         {{72, {}, -32768, 32767, 0}}, nullptr},
        {"another page is logged", {"char id=73 page=1"}, {{73, {}, 0, 0, 0}}, "page 1"},
    };
    for (const CharLineCase& test : cases) {
        SCOPED_TRACE(test.name);
        // A new capture for each case, set up before parsing, so messages of an earlier case can't
        // satisfy or spoil this one.
        testing_support::LogCapture log;
        BMFontConfiguration* configuration = parse(joined(test.lines, "\n"));
        ASSERT_NE(configuration, nullptr);
        // Equal sizes together with finding each expected id mean that the table holds these
        // characters and no others.
        ASSERT_EQ(configuration->getDefinitionCount(), test.expected.size());
        ASSERT_EQ(configuration->getCharacterSet().size(), test.expected.size());
        for (const auto& definition : test.expected) {
            const auto* found = configuration->findDefinition(definition.id);
            ASSERT_NE(found, nullptr);
            EXPECT_TRUE(*found == definition);
        }
        if (test.logged)
            EXPECT_TRUE(log.contains(test.logged));
        else
            EXPECT_TRUE(log.lines.empty());
    }
}

TEST_F(BMFontConfigurationTest, HeaderLines)
{
    struct HeaderCase {
        const char* name;
        std::vector<std::string> lines;
        int lineHeight;
        std::vector<int> padding; // top, right, bottom, left
        // The bare file name, or empty when no page is expected; the check below puts the folder
        // in front.
        std::string page;
    };
    // Values that are not given stay 0, so "padding=5,6" yields 5, 6, 0, 0. The page name is what
    // stands between two quotes: a line lacking the closing quote leaves the earlier "a.png" in
    // place, while a space inside the quotes belongs to the name.
    const std::vector<HeaderCase> cases = {
        {"nothing given", {"info face=\"x\""}, 0, {0, 0, 0, 0}, ""},
        {"padding in file order", {"info face=\"x\" padding=1,2,3,4"}, 0, {1, 2, 3, 4}, ""},
        {"short padding", {"info face=\"x\" padding=5,6"}, 0, {5, 6, 0, 0}, ""},
        {"line height", {"common lineHeight=32 base=26"}, 32, {0, 0, 0, 0}, ""},
        {"a later page replaces", {"page id=0 file=\"a.png\"", "page id=1 file=\"b.png\""}, 0, {0, 0, 0, 0},
         "b.png"},
        {"a page without two quotes is ignored", {"page id=0 file=\"a.png\"", "page id=1 file=\"b.png"}, 0,
         {0, 0, 0, 0}, "a.png"},
        {"a page name may hold spaces", {"page id=0 file=\"my page.png\""}, 0, {0, 0, 0, 0}, "my page.png"},
    };
    for (const HeaderCase& test : cases) {
        SCOPED_TRACE(test.name);
        BMFontConfiguration* configuration = parse(joined(test.lines, "\n"));
        ASSERT_NE(configuration, nullptr);
        EXPECT_EQ(configuration->getCommonHeight(), test.lineHeight);
        const BMFontConfiguration::Padding& padding = configuration->getPadding();
        EXPECT_EQ((std::vector<int>{padding.top, padding.right, padding.bottom, padding.left}), test.padding);
        EXPECT_EQ(configuration->getAtlasName(), test.page.empty() ? "" : folder.file(test.page));
    }
}

TEST_F(BMFontConfigurationTest, KerningPairs)
{
    BMFontConfiguration* configuration = parse(joined(
        {
            "kerning first=65 second=86 amount=-1",
            "kerning first=65 second=86 amount=-3", // replaces
            "kerning first=65535 second=1 amount=5",
            "kerning first=1 second=65535 amount=6",
            "kerning first=65536 second=1 amount=7", // would land on (0, 1)
            "kerning first=2 second=70000 amount=8",
        },
        "\n"));
    ASSERT_NE(configuration, nullptr);
    // Six lines leave three pairs: the second line overwrites the first, and the last two have an
    // id beyond 65535.
    EXPECT_EQ(configuration->getKerningPairCount(), 3u);
    EXPECT_EQ(configuration->getKerningAmount(65, 86), -3);
    // A pair is ordered, so the reverse of a known pair has no kerning and gives 0.
    EXPECT_EQ(configuration->getKerningAmount(86, 65), 0);
    EXPECT_EQ(configuration->getKerningAmount(0xFFFF, 1), 5);
    EXPECT_EQ(configuration->getKerningAmount(1, 0xFFFF), 6);
    // Cut to 16 bits, 65536 would become 0 and this lookup would wrongly give 7.
    EXPECT_EQ(configuration->getKerningAmount(0, 1), 0);
}

TEST_F(BMFontConfigurationTest, BinaryFormWithFiveKerningPairs)
{
    std::string pairs;
    // The pairs run from (65, 66) with -1 to (65, 70) with -5, so each record has an amount of its
    // own.
    for (unsigned second = 66; second < 71; ++second)
        pairs += kerningRecord(65, second, -static_cast<int>(second - 65));
    // A kerning block alone is enough; the other blocks may be absent.
    BMFontConfiguration* configuration = parse(BinaryFont().block(5, pairs).bytes);
    ASSERT_NE(configuration, nullptr);
    EXPECT_EQ(configuration->getKerningPairCount(), 5u);
    // Belongs to the last record, which shows that the block was read to its end.
    EXPECT_EQ(configuration->getKerningAmount(65, 70), -5);
}

TEST_F(BMFontConfigurationTest, BinaryBlocksAreUsedOnlyWhenTheyHoldTheirBytes)
{
    struct BinaryCase {
        const char* name;
        std::string bytes;
        bool parses;
        size_t definitions;
        int lineHeight;
        int paddingTop;
        std::string page;
    };
    // One valid character record, used both as good content and as the payload behind false sizes.
    const std::string oneChar = charRecord(65, 1, 2, 3, 4, 0, 0, 5);
    // The raw() cases state a size larger than the bytes that follow. With 0xFFFFFFFF, a 32-bit
    // sum of position and size would wrap round and seem to fit. The short info block has 10
    // bytes, one too few for the padding at bytes 7 to 10, so even the top value stays 0. The
    // short common block has one byte of the two-byte line height and is ignored likewise. In the
    // case without NUL, the line height of 9 proves that the following block is still read
    // correctly.
    const std::vector<BinaryCase> cases = {
        {"header only", BinaryFont().bytes, true, 0, 0, 0, ""},
        {"block past the end", BinaryFont().raw(4, 40, oneChar).bytes, false, 0, 0, 0, ""},
        {"block size near 4 GiB", BinaryFont().raw(4, 0xFFFFFFFFu, oneChar).bytes, false, 0, 0, 0, ""},
        {"short info block", BinaryFont().block(1, std::string(10, '\x07')).bytes, true, 0, 0, 0, ""},
        {"short common block", BinaryFont().block(2, "\x15").bytes, true, 0, 0, 0, ""},
        {"page name without NUL ends with its block",
         BinaryFont().block(3, "a.png").block(2, text_testing::littleEndian(9, 2)).bytes, true, 0, 9, 0, "a.png"},
        {"partial record ignored", BinaryFont().block(4, oneChar + "\x42\x00\x00").bytes, true, 1, 0, 0, ""},
        {"unknown block skipped", BinaryFont().block(9, "xyz").block(4, oneChar).bytes, true, 1, 0, 0, ""},
        {"id above 0xFFFF skipped", BinaryFont().block(4, charRecord(0x10041, 0, 0, 1, 1, 0, 0, 1)).bytes, true, 0,
         0, 0, ""},
        {"trailing bytes shorter than a block header", BinaryFont().block(4, oneChar).bytes + "\x04\x01", true, 1, 0,
         0, ""},
    };
    for (const BinaryCase& test : cases) {
        SCOPED_TRACE(test.name);
        BMFontConfiguration* configuration = parse(test.bytes);
        ASSERT_EQ(configuration != nullptr, test.parses);
        // A refused file has nothing more to compare.
        if (!configuration)
            continue;
        EXPECT_EQ(configuration->getDefinitionCount(), test.definitions);
        EXPECT_EQ(configuration->getCommonHeight(), test.lineHeight);
        EXPECT_EQ(configuration->getPadding().top, test.paddingTop);
        EXPECT_EQ(configuration->getAtlasName(), test.page.empty() ? "" : folder.file(test.page));
    }
}

TEST_F(BMFontConfigurationTest, MissingOrEmptyFilesGiveNoConfiguration)
{
    // Spans the whole sequence, so the checks below see the messages added up so far.
    testing_support::LogCapture log;
    EXPECT_EQ(BMFontConfiguration::create("missing.fnt"), nullptr);
    EXPECT_TRUE(log.lines.empty()) << "an ordinary miss is not logged";
    write("empty.fnt", "");
    EXPECT_EQ(BMFontConfiguration::create("empty.fnt"), nullptr);
    EXPECT_EQ(log.count("empty.fnt': it is empty"), 1u) << "an empty file is refused with its reason";
    EXPECT_EQ(log.lines.size(), 1u);
    // Looks the name up once while the file is missing; after the file is written, the same name
    // must succeed.
    EXPECT_EQ(BMFontConfiguration::getCachedConfiguration("missing.fnt"), nullptr);
    write("missing.fnt", "common lineHeight=3");
    EXPECT_NE(BMFontConfiguration::getCachedConfiguration("missing.fnt"), nullptr) << "a failure is not cached";
}

TEST_F(BMFontConfigurationTest, TheCacheParsesOnceUntilThePurge)
{
    write("cached.fnt", "common lineHeight=10");
    BMFontConfiguration* first = BMFontConfiguration::getCachedConfiguration("cached.fnt");
    ASSERT_NE(first, nullptr);
    // The id is kept because the purge may free the object, and a new one could then be given the
    // same address.
    const unsigned firstId = first->getObjectId();

    // Changes the file behind the cache: a height of 10 afterwards means the stored result, 20 a
    // new parse.
    write("cached.fnt", "common lineHeight=20");
    BMFontConfiguration* second = BMFontConfiguration::getCachedConfiguration("cached.fnt");
    ASSERT_EQ(second, first);
    EXPECT_EQ(second->getCommonHeight(), 10) << "not parsed again";

    engine::FontFNT::purgeCachedData();
    BMFontConfiguration* third = BMFontConfiguration::getCachedConfiguration("cached.fnt");
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third->getObjectId(), firstId);
    EXPECT_EQ(third->getCommonHeight(), 20);
}

TEST_F(BMFontConfigurationTest, TheDirectorsPurgeDropsTheCache)
{
    write("purged.fnt", "common lineHeight=10");
    // Here too the number is kept and not the pointer, which would not outlive the purge.
    const unsigned before = BMFontConfiguration::getCachedConfiguration("purged.fnt")->getObjectId();
    // Requests the end; the purge itself takes place in the frame run next.
    director->end();
    director->runFrame(); // the purge releases the Director too
    // The pointers held by the fixture are stale after the purge, so they are fetched anew. The
    // search path must be set again as well, or "purged.fnt" would not be found by its short name.
    director = engine::Director::getInstance();
    files = engine::FileUtils::getInstance();
    files->setSearchPaths({folder.path()});
    engine::Configuration::getInstance()->probeGLCapabilities(engine::GLContextQueries::current());
    BMFontConfiguration* after = BMFontConfiguration::getCachedConfiguration("purged.fnt");
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after->getObjectId(), before);
}

} // namespace
