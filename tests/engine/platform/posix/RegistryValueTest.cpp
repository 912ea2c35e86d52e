/*
 * Checks a store that keeps keys as folders and values as files below a root folder. The fixture
 * points the store at a temporary root and creates one key before each test, while a second folder
 * holds files the store must leave alone. Tests then plant links, FIFOs and leftover files in the
 * store. Reading refuses such things, writing replaces them without touching their targets, and a
 * sweep removes what killed writes left behind.
 */
#include "engine/platform/posix/RegistryValue.h"

#include "support/LogCapture.h"
#include "support/PlantedFifo.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::platform::RegistryStatus;
using testing_support::PlantedFifo;
using testing_support::TempFolder;

constexpr const char KEY[] = "Software\\Vendor\\Product\\";
// The same key as a path below the root. The two spellings must be changed together, or the
// planted files miss the folder the store looks in.
constexpr const char KEY_FOLDER[] = "Software/Vendor/Product";
constexpr size_t BUFFER_SIZE = 512;
// The length is given because a plain C string would end at the zero and lose it.
const std::string YES_WITH_ZERO("YES\0", 4);

bool isRegularFile(const std::string& path)
{
    // Looks at the link itself, so a link to a regular file does not count as one.
    return fs::is_regular_file(fs::symlink_status(path));
}

class RegistryValueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::platform::setRegistryRoot(root.path());
        ASSERT_TRUE(engine::platform::registryCreateKey(KEY));
    }
    void TearDown() override { engine::platform::setRegistryRoot(""); }

    std::string valuePath(const std::string& name = "hide_gui") const
    {
        return root.file(std::string(KEY_FOLDER) + "/" + name);
    }

    RegistryStatus query(std::string& value) const
    {
        char buffer[BUFFER_SIZE] = {};
        // Starts at a wrong value on purpose: a failing call that left it alone would yield 99
        // zero characters instead of the empty text expected.
        size_t length = 99;
        RegistryStatus status =
            engine::platform::registryQueryValue(KEY, "hide_gui", buffer, sizeof buffer, length);
        value.assign(buffer, length);
        return status;
    }

    TempFolder root;
    TempFolder outside;
};

TEST_F(RegistryValueTest, StoredValuesReadBackWithinTheBuffer)
{
    std::string value;
    EXPECT_EQ(query(value), RegistryStatus::NotFound);
    EXPECT_EQ(value, "");
    ASSERT_TRUE(engine::platform::registrySetString(KEY, "hide_gui", "YES"));
    EXPECT_TRUE(isRegularFile(valuePath()));
    EXPECT_EQ(query(value), RegistryStatus::Ok);
    EXPECT_EQ(value, YES_WITH_ZERO) << "the terminating zero is stored";

    // A value may fill the buffer exactly, 512 of 512 bytes, without room for a terminator. One
    // byte more is too large and yields nothing, not a shortened value.
    root.write(std::string(KEY_FOLDER) + "/hide_gui", std::string(BUFFER_SIZE, 'Y'));
    EXPECT_EQ(query(value), RegistryStatus::Ok);
    EXPECT_EQ(value, std::string(BUFFER_SIZE, 'Y'));
    root.write(std::string(KEY_FOLDER) + "/hide_gui", std::string(BUFFER_SIZE + 1, 'Y'));
    EXPECT_EQ(query(value), RegistryStatus::TooLarge);
    EXPECT_EQ(value, "");
    EXPECT_EQ(std::distance(fs::directory_iterator(root.file(KEY_FOLDER)), fs::directory_iterator()), 1)
        << "no temporary file is left";
}

TEST_F(RegistryValueTest, InvalidNamesAreRefused)
{
    char buffer[BUFFER_SIZE];
    size_t length = 0;
    // As paths these would mean the key's folder itself, its parent or a deeper level. Both kinds
    // of slash are refused, for reading and for writing.
    for (const char* name : {"", ".", "..", "a/b", "a\\b"}) {
        EXPECT_EQ(engine::platform::registryQueryValue(KEY, name, buffer, sizeof buffer, length),
                  RegistryStatus::Error)
            << name;
        EXPECT_FALSE(engine::platform::registrySetString(KEY, name, "x")) << name;
    }
    // Taken step by step this key would climb one level above the root before reaching x.
    EXPECT_FALSE(engine::platform::registryCreateKey("Software\\..\\..\\x"));
}

/// Something put at the value's file by someone else.
struct PlantedValue {
    const char* name;
    enum Kind { LINK_OUTSIDE, LINK_TO_DEV_NULL, LINK_TO_DEV_ZERO, FIFO } kind;
};

// GoogleTest looks for this function when it prints a parameter, and shows the name instead of the
// raw bytes.
void PrintTo(const PlantedValue& planted, std::ostream* out) { *out << planted.name; }

class RegistryPlantedValueTest : public RegistryValueTest, public ::testing::WithParamInterface<PlantedValue> {};

TEST_P(RegistryPlantedValueTest, IsRefusedWithoutWaitingOrReadingThrough)
{
    // Holds exactly what a valid value would, so reading through the link would succeed and be
    // noticed.
    const std::string victim = outside.write("victim", YES_WITH_ZERO);
    // Only one kind needs a FIFO, and it has to last until the query below has run.
    std::optional<PlantedFifo> fifo;
    // Each kind goes wrong in its own way if opened blindly: /dev/null reads as an empty value,
    // /dev/zero never ends, and a FIFO makes the reader wait for a writer.
    switch (GetParam().kind) {
    case PlantedValue::LINK_OUTSIDE:
        fs::create_symlink(victim, valuePath());
        break;
    case PlantedValue::LINK_TO_DEV_NULL:
        fs::create_symlink("/dev/null", valuePath());
        break;
    case PlantedValue::LINK_TO_DEV_ZERO:
        fs::create_symlink("/dev/zero", valuePath());
        break;
    case PlantedValue::FIFO:
        fifo.emplace(valuePath());
        ASSERT_TRUE(fifo->isMade());
        break;
    }
    testing_support::LogCapture log;
    std::string value;
    // Starts as Ok so that a call that never ran cannot pass for a refusal.
    RegistryStatus status = RegistryStatus::Ok;
    const std::function<void()> call = [&] { status = query(value); };
    if (fifo)
        EXPECT_TRUE(fifo->returnsWithoutAPartner(call)) << "it waited on the FIFO";
    else
        call();
    EXPECT_EQ(status, RegistryStatus::Error);
    EXPECT_EQ(value, "");
    EXPECT_TRUE(log.contains("refused '" + valuePath() + "'"));
}

// The last argument names the tests after the cases. GoogleTest allows only letters, digits and
// underscores there, hence names without spaces.
INSTANTIATE_TEST_SUITE_P(Cases, RegistryPlantedValueTest,
                         ::testing::Values(PlantedValue{"LinkToAFileOutside", PlantedValue::LINK_OUTSIDE},
                                           PlantedValue{"LinkToDevNull", PlantedValue::LINK_TO_DEV_NULL},
                                           PlantedValue{"LinkToDevZero", PlantedValue::LINK_TO_DEV_ZERO},
                                           PlantedValue{"Fifo", PlantedValue::FIFO}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegistryValueTest, ThingsAtTheOldTemporaryNameAreNeverWrittenThrough)
{
    const std::string victim = outside.write("victim", "keep me");
    // If the write used this fixed name for its temporary file and followed the link, the victim's
    // text would change.
    fs::create_symlink(victim, valuePath("hide_gui.tmp"));
    ASSERT_TRUE(engine::platform::registrySetString(KEY, "hide_gui", "YES"));
    EXPECT_EQ(outside.read("victim"), "keep me");
    EXPECT_TRUE(isRegularFile(valuePath()));
    // The FIFO takes the same name, and cannot be made while the link is there.
    fs::remove(valuePath("hide_gui.tmp"));

    PlantedFifo fifo(valuePath("hide_gui.tmp"));
    ASSERT_TRUE(fifo.isMade());
    bool written = false;
    // Opening a FIFO for writing waits for a reader, so a write that used this name would hang.
    EXPECT_TRUE(fifo.returnsWithoutAPartner(
        [&] { written = engine::platform::registrySetString(KEY, "hide_gui", "NO"); }))
        << "it waited on the FIFO";
    EXPECT_TRUE(written);
    EXPECT_TRUE(isRegularFile(valuePath()));
    std::string value;
    EXPECT_EQ(query(value), RegistryStatus::Ok);
    // Three bytes replace the earlier four, with no tail of the longer value left.
    EXPECT_EQ(value, std::string("NO\0", 3));
}

TEST_F(RegistryValueTest, LeftoversOfKilledWritesAreRemovedFromTheStoresOwnFoldersOnly)
{
    ASSERT_TRUE(engine::platform::registryCreateKey("Software\\Other\\"));
    // Leftovers are named with a dot, the value's name, another dot and six letters or digits. One
    // is placed in each of two keys and one in the root itself, beside a real value that must
    // survive.
    root.write(std::string(KEY_FOLDER) + "/.hide_gui.a1B2c3", "YES");
    root.write("Software/Other/.value.Zz0000", "x");
    root.write(".top.Ab1234", "x");
    root.write(std::string(KEY_FOLDER) + "/hide_gui", YES_WITH_ZERO);
    // A folder linked in from outside is not the store's own.
    outside.write(".hide_gui.a1B2c3", "someone else's");
    fs::create_directory_symlink(outside.path(), root.file("Software/Linked"));

    // The file behind the linked folder has a matching name too, but is neither counted nor
    // removed.
    EXPECT_EQ(engine::platform::registryRemoveLeftovers(), 3);
    EXPECT_FALSE(fs::exists(valuePath(".hide_gui.a1B2c3")));
    EXPECT_FALSE(fs::exists(root.file("Software/Other/.value.Zz0000")));
    EXPECT_FALSE(fs::exists(root.file(".top.Ab1234")));
    EXPECT_EQ(outside.read(".hide_gui.a1B2c3"), "someone else's");
    std::string value;
    EXPECT_EQ(query(value), RegistryStatus::Ok);
    EXPECT_EQ(value, YES_WITH_ZERO);
    // A second sweep finds nothing, so the first removed all that it counted.
    EXPECT_EQ(engine::platform::registryRemoveLeftovers(), 0);
}

TEST_F(RegistryValueTest, ALinkAtTheValueIsReplacedNotWrittenThrough)
{
    const std::string victim = outside.write("victim", "keep me");
    fs::create_symlink(victim, valuePath());
    // Reading refuses a link at this place, but writing succeeds: the name ends up as a regular
    // file and the link's target keeps its text.
    ASSERT_TRUE(engine::platform::registrySetString(KEY, "hide_gui", "YES"));
    EXPECT_EQ(outside.read("victim"), "keep me");
    EXPECT_TRUE(isRegularFile(valuePath()));
}

} // namespace
