/*
 * Feeds property lists to the reader and checks the tree of values it builds, mostly by writing a
 * temporary file and reading it back in dictionary or array mode. The two fixture helpers wrap a
 * body in the usual header, and each uses a new reader, so no state passes from one document to
 * the next. Other tests call the element callbacks directly, to produce sequences that an XML
 * parser would not deliver. Damaged files, a root of the wrong kind and enciphered files are
 * covered as well.
 */
#include "engine/platform/DictMaker.h"
#include "engine/platform/FileUtils.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

// The body is inserted unchecked, so a test can put several root elements or broken markup inside
// the plist element.
std::string plist(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">" + body + "</plist>\n";
}

/// The tree as text, keys sorted: {key=value,...}, [item,...], "text", numbers and booleans.
std::string shape(const Value& value)
{
    std::string out;
    switch (value.getType()) {
    case Value::Type::MAP: {
        // Sorting pointers to the items makes the text independent of the map's own order without
        // copying the values.
        std::map<std::string, const Value*> sorted;
        for (const auto& [key, item] : value.viewMap())
            sorted[key] = &item;
        for (const auto& [key, item] : sorted)
            out += (out.empty() ? "" : ",") + key + "=" + shape(*item);
        return "{" + out + "}";
    }
    case Value::Type::VECTOR:
        for (const Value& item : value.viewVector())
            out += (out.empty() ? "" : ",") + shape(item);
        return "[" + out + "]";
    case Value::Type::STRING:
        // The quotes tell the string "2" from the number 2, which would otherwise print alike.
        return "\"" + value.toString() + "\"";
    default:
        return value.toString();
    }
}

class DictMakerTest : public ::testing::Test {
protected:
    // Reading goes through the shared FileUtils, so it is destroyed after each test. An extension
    // or key set by one test then cannot affect the next.
    void TearDown() override { engine::FileUtils::destroyInstance(); }

    ValueMap readDictionary(const std::string& body)
    {
        engine::DictMaker maker;
        return maker.readDictionary(folder.write("p.plist", plist(body)));
    }
    ValueVector readArray(const std::string& body)
    {
        engine::DictMaker maker;
        return maker.readArray(folder.write("p.plist", plist(body)));
    }

    testing_support::TempFolder folder;
};

TEST_F(DictMakerTest, SpriteSheetKeepsItsNesting)
{
    ValueMap sheet = readDictionary(R"(
<dict>
    <key>frames</key>
    <dict>
        <key>a.png</key>
        <dict><key>frame</key><string>{{0,0},{8,8}}</string><key>rotated</key><false/></dict>
        <key>b.png</key>
        <dict><key>frame</key><string>{{8,0},{8,8}}</string></dict>
    </dict>
    <key>metadata</key>
    <dict><key>format</key><integer>2</integer></dict>
</dict>)");
    ASSERT_EQ(sheet.size(), 2u);
    const ValueMap& frames = sheet["frames"].viewMap();
    ASSERT_EQ(frames.size(), 2u);
    // The braces have no meaning to the reader, and the text comes back as a plain string.
    EXPECT_EQ(frames.at("a.png").viewMap().at("frame").toString(), "{{0,0},{8,8}}");
    EXPECT_EQ(frames.at("a.png").viewMap().at("rotated").getType(), Value::Type::BOOLEAN);
    EXPECT_FALSE(frames.at("a.png").viewMap().at("rotated").toBool());
    // The second frame has no rotated entry, so a count of 1 shows that nothing leaked from the
    // first.
    EXPECT_EQ(frames.at("b.png").viewMap().size(), 1u);
    EXPECT_EQ(sheet["metadata"].viewMap().at("format").toInt(), 2);
}

TEST_F(DictMakerTest, ArraysNestInDictsAndArrays)
{
    ValueMap root = readDictionary(R"(
<dict>
    <key>list</key>
    <array>
        <dict><key>n</key><integer>1</integer></dict>
        <array><string>x</string><array><true/></array><string>y</string></array>
        <dict><key>n</key><integer>2</integer></dict>
        <string>tail</string>
    </array>
    <key>after</key><string>kept</string>
</dict>)");
    const ValueVector& list = root["list"].viewVector();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].viewMap().at("n").toInt(), 1);
    const ValueVector& inner = list[1].viewVector();
    ASSERT_EQ(inner.size(), 3u);
    EXPECT_EQ(inner[0].toString(), "x");
    ASSERT_EQ(inner[1].viewVector().size(), 1u);
    EXPECT_TRUE(inner[1].viewVector()[0].toBool());
    // "y" follows a nested array, so finding it here shows that closing that array returned to
    // this one.
    EXPECT_EQ(inner[2].toString(), "y");
    EXPECT_EQ(list[2].viewMap().at("n").toInt(), 2);
    EXPECT_EQ(list[3].toString(), "tail");
    // This key comes after the outer array has closed, so it must end up in the root dictionary
    // again.
    EXPECT_EQ(root["after"].toString(), "kept");
}

TEST_F(DictMakerTest, ScalarElements)
{
    struct Case {
        std::string element;
        Value::Type type;
        std::string text; // the value's string form
    };
    // An integer is read from its leading digits, so "12abc" gives 12, and an empty element gives
    // 0. The string split by a comment reaches the reader in two pieces that have to be joined.
    // Blanks around a string are kept, and an empty pair of tags counts the same as a self-closing
    // one.
    const Case cases[] = {
        {"<integer>12abc</integer>", Value::Type::INTEGER, "12"},
        {"<integer></integer>", Value::Type::INTEGER, "0"},
        {"<integer>-7</integer>", Value::Type::INTEGER, "-7"},
        {"<real>0.5</real>", Value::Type::DOUBLE, Value(0.5).toString()},
        {"<real/>", Value::Type::DOUBLE, Value(0.0).toString()},
        {"<string></string>", Value::Type::STRING, ""},
        {"<string>a &amp; b &lt;c&gt;</string>", Value::Type::STRING, "a & b <c>"},
        {"<string>one<!-- split -->two</string>", Value::Type::STRING, "onetwo"},
        {"<string>  spaced  </string>", Value::Type::STRING, "  spaced  "},
        {"<true/>", Value::Type::BOOLEAN, "true"},
        {"<false></false>", Value::Type::BOOLEAN, "false"},
    };
    for (const Case& c : cases) {
        ValueMap root = readDictionary("<dict><key>k</key>" + c.element + "</dict>");
        // The count is checked first because operator[] would insert a missing key and hide its
        // absence.
        ASSERT_EQ(root.count("k"), 1u) << c.element;
        EXPECT_EQ(root["k"].getType(), c.type) << c.element;
        EXPECT_EQ(root["k"].toString(), c.text) << c.element;
    }
}

TEST_F(DictMakerTest, DateAndDataLeaveNoEntry)
{
    // The integer after the two unsupported elements shows that their keys and text do not spill
    // over into the next entry.
    ValueMap root = readDictionary("<dict><key>when</key><date>2024-01-01T00:00:00Z</date>"
                                   "<key>blob</key><data>AAEC</data><key>n</key><integer>3</integer></dict>");
    EXPECT_EQ(root.size(), 1u);
    EXPECT_EQ(root["n"].toInt(), 3);
}

TEST_F(DictMakerTest, LaterValueUnderTheSameKeyReplacesTheEarlier)
{
    ValueMap root = readDictionary("<dict><key>k</key><integer>1</integer><key>k</key><string>2</string></dict>");
    ASSERT_EQ(root.size(), 1u);
    EXPECT_EQ(root["k"].toString(), "2");
}

TEST_F(DictMakerTest, EmptyKeyDoesNotReuseThePreviousKey)
{
    // An empty key element delivers no text, so the reader has to clear the stored key itself;
    // otherwise "2" would overwrite the value under "a".
    ValueMap root = readDictionary("<dict><key>a</key><string>1</string><key/><string>2</string></dict>");
    EXPECT_EQ(root["a"].toString(), "1");
    EXPECT_EQ(root[""].toString(), "2");
}

// Each value lands in the element around it, and a container closed and then
// replaced under a repeated key is never written to again.
TEST_F(DictMakerTest, ContainersFollowTheElementNesting)
{
    struct Case {
        const char* body;
        const char* shape;
    };
    // In the first case the array under "a" is closed and then replaced by a string. The
    // dictionary in the following root array must not be written to the array that is gone, and it
    // does not appear in the result.
    const Case cases[] = {
        // A closed array replaced under its key; then a root array with a dict in it.
        {"<dict><key>a</key><array/><key>a</key><string/></dict><array><dict/></array>", "{a=\"\"}"},
        {"<dict><key>a</key><dict><key>b</key><array/></dict><key>a</key><true/></dict>"
         "<array><array><string>lost</string></array></array>",
         "{a=true}"},
        // Closing an inner container goes back to the enclosing one, not the closed one.
        {"<dict><key>a</key><array><array><integer>1</integer></array><integer>2</integer></array>"
         "<key>b</key><dict><key>c</key><dict/><key>d</key><integer>3</integer></dict></dict>",
         "{a=[[1],2],b={c={},d=3}}"},
        // Values outside any container are dropped.
        {"<string>lost</string><dict><key>k</key><integer>1</integer></dict><integer>9</integer>", "{k=1}"},
        // A second root dictionary adds to the first.
        {"<dict><key>a</key><integer>1</integer></dict><dict><key>b</key><integer>2</integer></dict>", "{a=1,b=2}"},
        // A value without a key goes under the empty key; a key in an array names nothing.
        {"<dict><string>x</string><key>l</key><array><key>z</key><string>y</string></array></dict>",
         "{=\"x\",l=[\"y\"]}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shape(Value(readDictionary(c.body))), c.shape) << c.body;

    // In array mode the roles change: both root arrays add their items to one list, and the root
    // dictionary after them is left out.
    EXPECT_EQ(shape(Value(readArray("<array><dict><key>a</key><array/><key>a</key><string/></dict></array>"
                                    "<array><dict/></array><dict><key>k</key><true/></dict>"))),
              "[{a=\"\"},{}]");
}

TEST_F(DictMakerTest, DeepNestingReadsBackToItsLeaf)
{
    // Together with the plist and string elements, this makes 92 levels.
    const int depth = 90; // below the XML reader's own limit of 100 elements
    std::string open, close;
    for (int level = 0; level < depth; ++level) {
        // Even levels open a dictionary and odd ones an array. Each closing tag is put in front of
        // the earlier ones, so the tags close in reverse order.
        open += level % 2 == 0 ? "<dict><key>d</key>" : "<array>";
        close = (level % 2 == 0 ? "</dict>" : "</array>") + close;
    }
    ValueMap root = readDictionary(open + "<string>leaf</string>" + close);
    // Wrapping the root lets the walk below treat it like any other node.
    const Value wrapped(root);
    const Value* node = &wrapped;
    for (int level = 0; level < depth; ++level) {
        ASSERT_TRUE(level % 2 == 0 ? node->getType() == Value::Type::MAP : node->getType() == Value::Type::VECTOR)
            << level;
        // Checked access is used, so a missing level throws and does not silently create an entry.
        node = level % 2 == 0 ? &node->viewMap().at("d") : &node->viewVector().at(0);
    }
    EXPECT_EQ(node->toString(), "leaf");
}

// The delegate may be driven by other readers than the XML one: ends that
// match no open element, or nesting far beyond any document, must not
// disturb it. Run under AddressSanitizer.
TEST_F(DictMakerTest, UnbalancedEventsAreHarmless)
{
    // One call to the reader. A null text means that no text event follows the start of the
    // element.
    struct Event {
        bool start;
        const char* name;
        const char* text;
    };
    // The first list closes a dictionary while an array is the innermost open element, then reuses
    // key "a", which replaces the container still being filled. The second begins with ends that
    // have nothing to close and later closes one array twice.
    const std::vector<Event> sequences[] = {
        {{true, "dict", nullptr}, {true, "key", "a"}, {false, "key", nullptr}, {true, "array", nullptr},
         {false, "dict", nullptr}, {true, "key", "a"}, {false, "key", nullptr}, {true, "string", nullptr},
         {false, "string", nullptr}, {false, "array", nullptr}, {true, "array", nullptr}, {true, "string", "x"},
         {false, "string", nullptr}, {true, "dict", nullptr}, {false, "array", nullptr}},
        {{false, "dict", nullptr}, {false, "array", nullptr}, {true, "string", "x"}, {false, "string", nullptr},
         {true, "array", nullptr}, {false, "dict", nullptr}, {false, "array", nullptr}, {false, "array", nullptr}},
    };
    // Nothing is compared here: the test passes if the calls and the destruction of each reader
    // finish without a memory error.
    for (const std::vector<Event>& events : sequences) {
        engine::DictMaker maker;
        for (const Event& event : events) {
            if (!event.start) {
                maker.onEndElement(nullptr, event.name);
                continue;
            }
            // The attribute list ends with a null pointer, so this is an element without
            // attributes.
            const char* noAttributes[] = {nullptr};
            maker.onStartElement(nullptr, event.name, noAttributes);
            if (event.text)
                maker.onText(nullptr, event.text, static_cast<int>(std::strlen(event.text)));
        }
    }
    engine::DictMaker deep;
    const char* noAttributes[] = {nullptr};
    // None of these 100000 levels is closed. The reader must cope with the depth both while it
    // grows and when it is destroyed at the end of the test.
    for (int level = 0; level < 100000; ++level)
        deep.onStartElement(nullptr, level % 2 == 0 ? "dict" : "array", noAttributes);
}

TEST_F(DictMakerTest, TopLevelArraysInArrayMode)
{
    // The items of the root array become the result itself, with no extra array around them.
    ValueVector items = readArray("<array><integer>1</integer><dict><key>k</key><true/></dict>"
                                  "<array><string>s</string></array></array>");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].toInt(), 1);
    EXPECT_TRUE(items[1].viewMap().at("k").toBool());
    EXPECT_EQ(items[2].viewVector().at(0).toString(), "s");
}

TEST_F(DictMakerTest, WrongRootKindGivesAnEmptyResult)
{
    // The dictionary inside the array does not stand in for a missing root dictionary, and the
    // same holds the other way round in array mode.
    EXPECT_TRUE(readDictionary("<array><string>a</string><dict><key>k</key><string>v</string></dict></array>").empty());
    EXPECT_TRUE(readArray("<dict><key>k</key><array><string>v</string></array></dict>").empty());
}

TEST_F(DictMakerTest, DamagedOrMissingFilesGiveEmptyResults)
{
    const std::string whole = plist("<dict><key>a</key><string>1</string><key>b</key><string>2</string></dict>");
    // The first input contains one complete entry before it breaks off. The result must still be
    // empty, so a caller does not get half a document.
    const std::string inputs[] = {
        whole.substr(0, whole.find("<key>b")), // truncated after a complete entry
        "garbage \x01\x02 not xml",
        plist("<dict><key>a</key><string>1</dict>"), // mismatched tags
        "",
    };
    for (const std::string& input : inputs) {
        engine::DictMaker maker;
        EXPECT_TRUE(maker.readDictionary(folder.write("bad.plist", input)).empty()) << input;
    }
    engine::DictMaker maker;
    EXPECT_TRUE(maker.readDictionary(folder.file("missing.plist")).empty());
}

TEST_F(DictMakerTest, EncipheredPropertyListsAreReadThroughTheFileLayer)
{
    const std::string key = "K3y!abcd";
    std::string bytes = plist("<dict><key>k</key><string>secret</string></dict>");
    // Each byte is combined by XOR with the key, which starts again after 8 bytes. Applying the
    // same step a second time restores the text.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ key[i % 8]);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The extension has to match the name of the file written below, and both settings must be in
    // place before the reader opens it.
    files->setAssetExtension(".dat");
    files->setAssetKey(key.c_str());
    engine::DictMaker maker;
    ValueMap root = maker.readDictionary(folder.write("sheet.dat", bytes));
    EXPECT_EQ(root["k"].toString(), "secret");
}

} // namespace
