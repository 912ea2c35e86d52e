/*
 * Holds the literal scanner and the text collector to exact results on small inputs. A table of
 * C++ snippets goes through the scanner and the bytes of the literals it finds are compared in
 * order; malformed snippets must fail with a message that gives a line. The collector is then fed
 * code page 932 sources and UTF-8 text, and its map from each character to the place it was found
 * is examined. Inputs that must be files are written to a temporary folder, so the expected places
 * can be built from known paths.
 */
#include "CppLiteralScanner.h"
#include "TextCollector.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
struct LiteralCase {
    const char* name;
    std::string source;
    std::vector<std::string> literals;
};

// GoogleTest finds this by argument type and prints the name instead of the struct's bytes.
void PrintTo(const LiteralCase& literalCase, std::ostream* out)
{
    *out << literalCase.name;
}

class CppLiteralScannerTest : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(CppLiteralScannerTest, FindsThePlainNarrowLiterals)
{
    std::vector<CppLiteral> found;
    std::string error;
    ASSERT_TRUE(CppLiteralScanner().scan(GetParam().source, found, error)) << error;
    std::vector<std::string> bytes;
    for (const CppLiteral& literal : found)
        bytes.push_back(literal.bytes);
    EXPECT_EQ(bytes, GetParam().literals);
}

// Sources are escaped twice: the scanner sees a backslash and letters, while the expected side
// holds the finished bytes. "\xa0" and "A" are written apart there because a hex escape would
// swallow the A as another digit. The octal case gives its length, 6, since the string ends in a
// zero byte that a plain C string would lose.
INSTANTIATE_TEST_SUITE_P(
    Sources, CppLiteralScannerTest,
    ::testing::Values(
        LiteralCase{"HexEscapes", "auto t = \"\\x83\\x58\\x83\\x52\"; // スコ", {"\x83\x58\x83\x52"}},
        LiteralCase{"AdjacentLiteralsJoin", "f(\"\\x82\" /* split */ \"\\xa0\" \"A\");", {"\x82\xa0" "A"}},
        LiteralCase{"SeparateLiteralsStaySeparate", "f(\"a\", \"b\");", {"a", "b"}},
        LiteralCase{"SimpleAndOctalEscapes", "\"\\t\\n\\\\\\\"\\101\\0\"", {std::string("\t\n\\\"A\0", 6)}},
        LiteralCase{"CommentsAreSkipped", "// \"no\"\n/* \"no\" */ \"yes\"", {"yes"}},
        LiteralCase{"CharacterLiteralsAreSkipped", "c = '\"'; d = '\\''; s = \"x\";", {"x"}},
        LiteralCase{"DigitSeparatorIsNoQuote", "n = 1'000; s = \"x\";", {"x"}},
        LiteralCase{"PrefixedLiteralsAreSkipped", "u8\"a\" L\"b\" u\"c\" U\"d\" LR\"(e)\" \"f\"", {"f"}},
        LiteralCase{"RawLiteral", "R\"x(a \"quoted\" )\" text)x\"", {"a \"quoted\" )\" text"}},
        LiteralCase{"IncludeNamesAreLiteralsToo", "#include \"Scene.h\"\n", {"Scene.h"}}),
    [](const ::testing::TestParamInfo<LiteralCase>& info) { return std::string(info.param.name); });

// In order: a string left open, one broken by a newline, a comment left open, \x without digits, a
// hex value too big for a byte, and a universal character name in a narrow literal.
TEST(CppLiteralScannerErrorTest, RefusesWhatNoCompilerWouldAccept)
{
    for (std::string source : {"\"open", "\"line\nbreak\"", "/* open", "\"\\x\"", "\"\\x123\"", "\"\\u3042\""}) {
        std::vector<CppLiteral> found;
        std::string error;
        EXPECT_FALSE(CppLiteralScanner().scan(source, found, error)) << source;
        EXPECT_NE(error.find("line "), std::string::npos) << error;
    }
}

TEST(TextCollectorTest, ReadsCodePage932LiteralsOfASource)
{
    testing_support::TempFolder folder;
    // "よ～い" and "Lv." in code page 932; 0x81 0x60 is U+FF5E only in CP932.
    std::string path = folder.write("Scene.cpp", "const char* t = \"\\x82\\xe6\\x81\\x60\\x82\\xa2\"; // よ～い\n"
                                                 "const char* u = \"Lv.\";\n");
    TextCollector texts;
    ASSERT_TRUE(texts.addCp932Source(path)) << texts.error();
    std::u32string found;
    for (const auto& [code, where] : texts.characters())
        found += code;
    // The characters come out in ascending code order, not in the order of the text, and the
    // comment's own characters add nothing.
    EXPECT_EQ(found, U".Lv\u3044\u3088\uFF5E");
    EXPECT_EQ(texts.characters().at(U'\uFF5E'), path + ":1");
    EXPECT_EQ(texts.characters().at(U'L'), path + ":2");
}

TEST(TextCollectorTest, KeepsTheTabButNoOtherControlCharacter)
{
    TextCollector texts;
    // Of the six characters a, b and the tab remain; carriage return, newline and 0x7F are
    // dropped.
    ASSERT_TRUE(texts.addUtf8Text("a\tb\r\n\x7f", "here"));
    EXPECT_EQ(texts.characters().size(), 3u);
    EXPECT_EQ(texts.characters().count(U'\t'), 1u);
}

TEST(TextCollectorTest, RefusesTextsInTheWrongEncoding)
{
    testing_support::TempFolder folder;
    TextCollector texts;
    // 0x82 opens a two-byte character in code page 932, and here the literal ends before the
    // second byte.
    EXPECT_FALSE(texts.addCp932Source(folder.write("Bad.cpp", "auto t = \"\\x82\";\n")));
    EXPECT_NE(texts.error().find("Bad.cpp:1"), std::string::npos) << texts.error();
    // 0xFF occurs nowhere in UTF-8; it stands on the second line, which the message must name.
    EXPECT_FALSE(texts.addUtf8File(folder.write("bad.txt", "ok\n\xff\xfe\n")));
    EXPECT_NE(texts.error().find("bad.txt:2"), std::string::npos) << texts.error();
    // The first two bytes of a three-byte sequence, cut off by the end of the text.
    EXPECT_FALSE(texts.addUtf8Text("\xe3\x81", "cut"));
    EXPECT_FALSE(texts.addUtf8File(folder.file("missing.txt")));
}

} // namespace
