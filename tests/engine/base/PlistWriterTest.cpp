/*
 * Writes value maps to property list files in a temporary folder and checks both the raw text and
 * what the file layer reads back. Most tests go through roundTrip, which can also hand out the
 * text for checks on its form. Entries that cannot be written get two further checks, a walk over
 * the parsed XML and a run of Python's plistlib, because a lenient reader of our own could hide a
 * broken dict. The FileUtils instance is shared, so it is destroyed after each test.
 */
#include "engine/base/PlistWriter.h"
#include "engine/platform/FileUtils.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <tinyxml2.h>

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

class PlistWriterTest : public ::testing::Test {
protected:
    // Fetched anew for each test, since TearDown destroys the instance and an older pointer would
    // dangle.
    void SetUp() override { files = engine::FileUtils::getInstance(); }
    void TearDown() override { engine::FileUtils::destroyInstance(); }

    /// Write `map` to a file and read it back.
    ValueMap roundTrip(const ValueMap& map, std::string* text = nullptr)
    {
        std::string path = folder.file("out.plist");
        // EXPECT and not ASSERT, because gtest's fatal assertions return without a value and
        // cannot stand in a function that returns a map.
        EXPECT_TRUE(files->writeDictionaryToFile(map, path));
        if (text)
            *text = folder.read("out.plist");
        return files->readDictionaryFromFile(path);
    }

    engine::FileUtils* files = nullptr;
    testing_support::TempFolder folder;
};

TEST_F(PlistWriterTest, EveryKindReadsBackEqual)
{
    ValueMap nested;
    nested["inner"] = Value("deep");
    ValueVector list;
    list.emplace_back(1);
    list.emplace_back("two");
    // Empty and nested containers inside an array must keep their kind, so the checks below look
    // at the type as well as the contents.
    list.emplace_back(ValueVector{});
    list.emplace_back(ValueMap{{"in", Value("an array")}});
    ValueMap map;
    map["flag"] = Value(true);
    map["off"] = Value(false);
    map["count"] = Value(-42);
    map["ratio"] = Value(0.1f);
    map["precise"] = Value(0.1);
    map["big"] = Value(1.0e300);
    map["name"] = Value("a & <b>");
    map["empty"] = Value("");
    map["list"] = Value(std::move(list));
    map["nested"] = Value(nested);

    ValueMap back = roundTrip(map);
    ASSERT_EQ(back.size(), map.size());
    EXPECT_TRUE(back["flag"].toBool());
    EXPECT_EQ(back["off"].getType(), Value::Type::BOOLEAN);
    EXPECT_FALSE(back["off"].toBool());
    EXPECT_EQ(back["count"].toInt(), -42);
    EXPECT_EQ(back["ratio"].getType(), Value::Type::DOUBLE) << "floats come back as doubles";
    // A float widens to a double exactly, so narrowing it again gives the same 0.1f as long as the
    // text carries enough digits.
    EXPECT_EQ(back["ratio"].toFloat(), 0.1f);
    EXPECT_EQ(back["precise"].toDouble(), 0.1);
    EXPECT_EQ(back["big"].toDouble(), 1.0e300);
    EXPECT_EQ(back["name"].toString(), "a & <b>");
    EXPECT_EQ(back["empty"].getType(), Value::Type::STRING);
    EXPECT_EQ(back["empty"].toString(), "");
    const ValueVector& items = back["list"].viewVector();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].toInt(), 1);
    EXPECT_EQ(items[1].toString(), "two");
    EXPECT_EQ(items[2].getType(), Value::Type::VECTOR);
    ASSERT_EQ(items[3].getType(), Value::Type::MAP);
    ASSERT_EQ(items[3].viewMap().size(), 1u);
    EXPECT_EQ(items[3].viewMap().at("in").toString(), "an array");
    EXPECT_EQ(back["nested"].viewMap().at("inner").toString(), "deep");
}

TEST_F(PlistWriterTest, DocumentHasTheStandardPreambleAndIndentation)
{
    ValueMap map;
    map["k"] = Value(1);
    std::string text;
    roundTrip(map, &text);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the text begins with this preamble.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                         "<plist version=\"1.0\">\n",
                         0),
              0u)
        << text;
    // The leading line break pins the indentation to exactly eight spaces; without it deeper
    // indentation would match too.
    EXPECT_NE(text.find("\n        <key>k</key>\n        <integer>1</integer>\n"), std::string::npos) << text;
}

/// Why the "dict" elements in and under `element` are not each a run of key
/// and value pairs (every "key" followed by exactly one element that is no
/// key); empty when they all are.
std::string malformedDict(const tinyxml2::XMLElement* element)
{
    // Arrays and the plist root have no pairs of their own, but they are still walked for dicts
    // further down.
    const bool isDict = std::string(element->Name()) == "dict";
    // True while the last child seen was a key whose value has not come yet.
    bool keyWaits = false;
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const bool isKey = std::string(child->Name()) == "key";
        // Both mistakes make the two flags equal: a key while one waits (true, true) or a value
        // while none waits (false, false). In a sound dict they differ at each child.
        if (isDict && isKey == keyWaits)
            return isKey ? std::string("a key follows the key before it") : "a value has no key";
        // Outside a dict this stays false, so the check after the loop cannot complain about an
        // array.
        keyWaits = isDict && isKey;
        // Goes depth first and passes the first problem found straight up, whatever its depth.
        const std::string inner = malformedDict(child);
        if (!inner.empty())
            return inner;
    }
    // Catches what the loop cannot see: a dict that ends in a key has no further child to clash
    // with it.
    return keyWaits ? "the last key has no value" : "";
}

/// Why python3's plistlib does not read the file at `path`; "" when it does.
/// The test set-up installs python3, so its absence is a failure too.
std::string plistlibRefusal(const std::string& path)
{
    // The path reaches Python as an argument, in single quotes for the shell, so it may hold
    // spaces but no single quote. An exception in plistlib ends Python with a non-zero status; its
    // traceback is dropped.
    const std::string command = "python3 -c 'import plistlib, sys; plistlib.load(open(sys.argv[1], \"rb\"))' '" +
                                path + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    // The status can be decoded only after a normal exit; -1 means that no child was made or its
    // status could not be had.
    if (status == -1 || !WIFEXITED(status))
        return "python3 did not run";
    // 127 is the shell's own status for a command it cannot find.
    if (WEXITSTATUS(status) == 127)
        return "python3 is missing";
    return WEXITSTATUS(status) == 0 ? "" : "python3's plistlib refuses the file";
}

// A key with no value after it is refused by standard readers, so an entry
// whose value has no form goes whole, at every depth.
TEST_F(PlistWriterTest, ValuesWithoutAFormAreLeftOutKeyAndAll)
{
    engine::ValueMapIntKey byNumber;
    byNumber[1] = Value(1);
    ValueVector list;
    list.emplace_back(static_cast<unsigned char>(7));
    list.emplace_back(2);
    // The formless entry sits in a dict within an array, so the rule must hold through both kinds
    // of container.
    list.emplace_back(ValueMap{{"none", Value()}, {"side", Value(3)}});
    ValueMap inner;
    inner["none"] = Value();
    inner["depth"] = Value(2);
    ValueMap map;
    map["byte"] = Value(static_cast<unsigned char>(7));
    map["none"] = Value();
    map["numbers"] = Value(std::move(byNumber));
    map["list"] = Value(std::move(list));
    map["inner"] = Value(std::move(inner));
    map["kept"] = Value("yes");
    std::string text;
    ValueMap back = roundTrip(map, &text);

    // The search covers the whole text, so it also finds a "none" key left in either nested dict.
    for (const char* key : {"byte", "none", "numbers"})
        EXPECT_EQ(text.find(std::string("<key>") + key + "</key>"), std::string::npos) << key << "\n" << text;
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse(text.c_str(), text.size()), tinyxml2::XML_SUCCESS);
    ASSERT_NE(document.RootElement(), nullptr);
    EXPECT_EQ(malformedDict(document.RootElement()), "") << text;
    EXPECT_EQ(plistlibRefusal(folder.file("out.plist")), "") << text;

    // Six entries went in; "byte", "none" and "numbers" are gone, which leaves three.
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back["kept"].toString(), "yes");
    const ValueVector& listBack = back["list"].viewVector();
    ASSERT_EQ(listBack.size(), 2u) << "items without a form are skipped";
    EXPECT_EQ(listBack[0].toInt(), 2);
    ASSERT_EQ(listBack[1].getType(), Value::Type::MAP);
    const ValueMap& dictInList = listBack[1].viewMap();
    ASSERT_EQ(dictInList.size(), 1u) << "a dict in an array loses its formless entry too";
    EXPECT_EQ(dictInList.at("side").toInt(), 3);
    const ValueMap& innerBack = back["inner"].viewMap();
    ASSERT_EQ(innerBack.size(), 1u);
    EXPECT_EQ(innerBack.at("depth").toInt(), 2);
}

TEST_F(PlistWriterTest, WritesInTheClearAndReportsFailure)
{
    // The file name ends in the asset extension and a key is set, yet the written text must stay
    // readable.
    files->setAssetExtension(".dat");
    files->setAssetKey("K3y!abcd");
    ValueMap map;
    map["k"] = Value("v");
    std::string path = folder.file("settings.dat");
    ASSERT_TRUE(files->writeDictionaryToFile(map, path));
    EXPECT_NE(folder.read("settings.dat").find("<string>v</string>"), std::string::npos);
    // The parent folders do not exist, so the write has to report false.
    EXPECT_FALSE(files->writeDictionaryToFile(map, folder.file("no/such/folder/x.plist")));
}

TEST_F(PlistWriterTest, ArrayFilesReadThroughTheFileLayer)
{
    folder.write("list.plist", "<plist version=\"1.0\"><array><integer>4</integer></array></plist>");
    // Lets the bare file names below be looked up in the temporary folder.
    files->setSearchPaths({folder.path()});
    ValueVector items = files->readArrayFromFile("list.plist");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].toInt(), 4);
    // A missing file and a root of the wrong kind both read as an empty container.
    EXPECT_TRUE(files->readArrayFromFile("missing.plist").empty());
    EXPECT_TRUE(files->readDictionaryFromFile("list.plist").empty());
}

} // namespace
