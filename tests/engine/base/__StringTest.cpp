/*
 * Checks how a reference-counted string copies, formats, compares, clones and hands itself to a
 * visitor. Strings come from the factory calls and stay in the current autorelease pool, so the
 * tests hold plain pointers and release nothing but the helper object they make with new. Text is
 * compared through getChars, and ownership through the reference count together with pool
 * membership. The comparison cases run as a table, one test per row.
 */
#include "engine/base/__String.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/DataVisitor.h"
#include "engine/base/PoolManager.h"
#include "support/Counted.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using engine::__String;

namespace {

class StringTest : public ::testing::Test {
protected:
    // The strings a test creates stay in the current pool, so the manager goes after every test
    // and no pool is carried into the next one.
    void TearDown() override { engine::PoolManager::destroyInstance(); }

    static bool inPool(engine::Ref* object)
    {
        return engine::PoolManager::getInstance()->getCurrentPool()->contains(object);
    }
};

// Forwards to initFormatted, which takes an argument list.
bool initFormatted(__String* string, const char* format, ...) __attribute__((format(printf, 2, 3)));
bool initFormatted(__String* string, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    bool done = string->initFormatted(format, arguments);
    va_end(arguments);
    return done;
}

TEST_F(StringTest, CreateCopiesTheTextAndAutoreleases)
{
    std::string text = "hello";
    __String* string = __String::create(text);
    // Changing the source afterwards would expose a shared buffer: the string would then read
    // "jello".
    text[0] = 'j';
    EXPECT_STREQ(string->getChars(), "hello");
    EXPECT_EQ(string->getReferenceCount(), 1u);
    EXPECT_TRUE(inPool(string));
}

TEST_F(StringTest, CreateFormattedFormatsPrintfStyle)
{
    __String* string = __String::createFormatted("%s %d %.2f", "stage", 3, 0.5);
    EXPECT_STREQ(string->getChars(), "stage 3 0.50");
    EXPECT_TRUE(inPool(string));
}

TEST_F(StringTest, FormattedTextIsCutAtTheWorkBuffer)
{
    std::string longText(200000, 'x');
    __String* string = __String::createFormatted("%s", longText.c_str());
    // 102399 characters and the closing null fill 102400 bytes, 100 × 1024. Longer output is cut
    // without failing, so a string still comes back.
    EXPECT_EQ(std::strlen(string->getChars()), 102399u);
}

TEST_F(StringTest, FailedFormattingKeepsTheText)
{
    __String* string = __String::create("before");
    // A wide character that the "C" locale cannot write makes formatting fail.
    EXPECT_FALSE(initFormatted(string, "%ls", L"\u00e9"));
    EXPECT_STREQ(string->getChars(), "before");
    // The same string formats again after the failure, and this time the new text replaces
    // "before".
    EXPECT_TRUE(initFormatted(string, "after %d", 1));
    EXPECT_STREQ(string->getChars(), "after 1");
}

struct EqualsCase {
    const char* name;
    const char* other; // text of the other string; null: not a string object
    bool equal;
};

void PrintTo(const EqualsCase& c, std::ostream* out) { *out << c.name; }

class StringEqualsTest : public StringTest, public ::testing::WithParamInterface<EqualsCase> {};

TEST_P(StringEqualsTest, ComparesTextsOfStringObjectsOnly)
{
    const EqualsCase& c = GetParam();
    __String* string = __String::create("abc");
    auto* counted = new testing_support::Counted();
    // A string object is needed to compare equal, so the null row passes an object of another
    // class. That object is made in every row, used or not, which lets the release below stand
    // without a condition.
    engine::Ref* other = c.other ? static_cast<engine::Ref*>(__String::create(c.other)) : counted;
    EXPECT_EQ(string->equalsRef(other), c.equal);
    counted->release();
}

INSTANTIATE_TEST_SUITE_P(Cases, StringEqualsTest,
                         ::testing::Values(EqualsCase{"SameText", "abc", true},
                                           EqualsCase{"OtherText", "abd", false},
                                           EqualsCase{"Prefix", "ab", false},
                                           EqualsCase{"NotAString", nullptr, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StringTest, EqualsNullIsFalse)
{
    EXPECT_FALSE(__String::create("")->equalsRef(nullptr));
}

TEST_F(StringTest, CloneIsANewAutoreleasedStringWithTheSameText)
{
    __String* string = __String::create("abc");
    __String* copy = string->clone();
    EXPECT_NE(copy, string);
    EXPECT_STREQ(copy->getChars(), "abc");
    EXPECT_EQ(copy->getReferenceCount(), 1u);
    EXPECT_TRUE(inPool(copy));
    EXPECT_TRUE(copy->equalsRef(string));

    // Called through the base interface, clone must still build a string; the cast gives null for
    // any other class.
    engine::Clonable* clonable = string;
    EXPECT_NE(dynamic_cast<__String*>(clonable->clone()), nullptr);
}

TEST_F(StringTest, AcceptVisitorHandsItselfToTheStringOperation)
{
    struct Recorder : engine::DataVisitor {
        void visit(const __String* value) override { visited.push_back(value); }
        std::vector<const __String*> visited;
    } recorder;
    __String* string = __String::create("abc");
    string->acceptVisitor(recorder);
    EXPECT_EQ(recorder.visited, std::vector<const __String*>{string});
}

} // namespace
