/*
 * Checks how a failure is reported: the site name cut out of a compiler's function signature, and
 * the macros that log that name with a reason and then leave the function. A table drives
 * failureSiteName directly, while Loader gives the macros real member functions to fail in. A
 * LogCapture collects the logged lines, so each test creates it before calling the loader.
 */
#include "engine/base/Fail.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

struct SiteCase {
    const char* signature;
    const char* name;
};

// Signatures as GCC and clang print them for the kinds of functions that fail.
const SiteCase SITE_CASES[] = {
    {"engine::Sprite* engine::Sprite::createWithSpriteFrameName(const string&)", "Sprite::createWithSpriteFrameName"},
    {"bool engine::extension::ScrollView::initWithViewSize(engine::Size, engine::Node*)", "ScrollView::initWithViewSize"},
    {"bool engine::{anonymous}::readHeader(const unsigned char*, size_t)", "readHeader"},
    {"bool (anonymous namespace)::readHeader(const unsigned char *, size_t)", "readHeader"},
    {"engine::Sprite::create(const string&)::<lambda(engine::Sprite*)>", "Sprite::create"},
    {"auto engine::Sprite::create(const std::string &)::(anonymous class)::operator()(engine::Sprite *) const",
     "Sprite::create"},
    {"std::map<int, std::basic_string<char> > engine::Table::rows() const", "Table::rows"},
    {"void engine::Vector<T>::pushBack(T) [with T = engine::Node*]", "Vector<T>::pushBack"},
    {"engine::Label::Label(engine::TextHAlignment)", "Label::Label"},
    {"void engine::purge()", "purge"},
    {"int main(int, char**)", "main"},
};

TEST(FailTest, SiteNameIsTheClassAndMethodOfTheSignature)
{
    // The return type, namespaces and arguments go, and so does whatever is nested inside the
    // method: the lambda within engine::Sprite::create still yields "Sprite::create". A function
    // outside any class yields its bare name, as "readHeader" does.
    for (const SiteCase& c : SITE_CASES)
        EXPECT_EQ(failureSiteName(c.signature), c.name) << c.signature;
}

// Has one method per kind of return: a pointer that fails as nullptr, a bool that fails as false,
// and a void method, which needs the macro form without a value.
struct Loader {
    Loader* load(const std::string& path)
    {
        if (path.empty())
            ENGINE_FAIL(nullptr, "no path");
        if (path == "bad")
            ENGINE_FAIL(nullptr, "'%s' is not an image", path.c_str());
        return this;
    }
    bool check(int size)
    {
        if (size < 0)
            ENGINE_FAIL(false, "size %d below 0", size);
        return true;
    }
    void apply(int* target)
    {
        if (!target)
            ENGINE_FAIL_VOID("no target");
        *target = 1;
    }
};

TEST(FailTest, FailingChecksLogWhereAndWhyAndReturnTheFailureValue)
{
    testing_support::LogCapture log;
    Loader loader;
    EXPECT_EQ(loader.load(""), nullptr);
    EXPECT_EQ(loader.load("bad"), nullptr);
    EXPECT_FALSE(loader.check(-3));
    loader.apply(nullptr);
    // Stops the test here on a wrong count, because the indexing below would otherwise run past
    // the end.
    ASSERT_EQ(log.lines.size(), 4u);
    // The helper's struct sits in namespaces of lower case; its own name stays.
    EXPECT_EQ(log.lines[0].rfind("Loader::load: no path (FailTest.cpp:", 0), 0u) << log.lines[0];
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It ends before the source line number, which moves with edits.
    EXPECT_EQ(log.lines[1].rfind("Loader::load: 'bad' is not an image (FailTest.cpp:", 0), 0u) << log.lines[1];
    EXPECT_EQ(log.lines[2].rfind("Loader::check: size -3 below 0 (FailTest.cpp:", 0), 0u) << log.lines[2];
    EXPECT_EQ(log.lines[3].rfind("Loader::apply: no target (FailTest.cpp:", 0), 0u) << log.lines[3];
    EXPECT_EQ(log.lines[3].back(), '\n');
}

TEST(FailTest, PassingChecksLogNothing)
{
    testing_support::LogCapture log;
    Loader loader;
    int target = 0;
    EXPECT_EQ(loader.load("ok"), &loader);
    EXPECT_TRUE(loader.check(3));
    loader.apply(&target);
    EXPECT_EQ(target, 1);
    EXPECT_TRUE(log.lines.empty());
}

} // namespace
} // namespace engine
