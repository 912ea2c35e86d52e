#include "engine/platform/FileRead.h"

#include "support/LogCapture.h"
#include "support/PlantedFifo.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using engine::platform::OwnFileStatus;
using engine::platform::readOwnFile;
using testing_support::PlantedFifo;
using testing_support::TempFolder;

constexpr size_t CAP = 16;

struct OwnFileCase {
    const char* name;
    /// Puts something at the path in `folder` and returns the path.
    std::string (*plant)(const TempFolder& folder);
    OwnFileStatus status;
    std::string bytes;
};

std::string link(const TempFolder& folder, const std::string& target)
{
    const std::string path = folder.file("value");
    std::filesystem::create_symlink(target, path);
    return path;
}

const OwnFileCase OWN_FILE_CASES[] = {
    {"Regular", [](const TempFolder& f) { return f.write("value", "abc"); }, OwnFileStatus::OK, "abc"},
    {"Empty", [](const TempFolder& f) { return f.write("value", ""); }, OwnFileStatus::OK, ""},
    {"AtTheCap", [](const TempFolder& f) { return f.write("value", std::string(CAP, 'x')); }, OwnFileStatus::OK,
     std::string(CAP, 'x')},
    {"OverTheCap", [](const TempFolder& f) { return f.write("value", std::string(CAP + 1, 'x')); },
     OwnFileStatus::TOO_LARGE, ""},
    {"Missing", [](const TempFolder& f) { return f.file("value"); }, OwnFileStatus::MISSING, ""},
    {"LinkToARegularFile", [](const TempFolder& f) { return link(f, f.write("elsewhere", "abc")); },
     OwnFileStatus::REFUSED, ""},
    {"DanglingLink", [](const TempFolder& f) { return link(f, f.file("nothing")); }, OwnFileStatus::REFUSED, ""},
    {"LinkToDevZero", [](const TempFolder& f) { return link(f, "/dev/zero"); }, OwnFileStatus::REFUSED, ""},
    {"Device", [](const TempFolder&) { return std::string("/dev/zero"); }, OwnFileStatus::REFUSED, ""},
    {"Folder",
     [](const TempFolder& f) {
         std::filesystem::create_directory(f.file("value"));
         return f.file("value");
     },
     OwnFileStatus::REFUSED, ""},
};

class ReadOwnFileTest : public ::testing::TestWithParam<OwnFileCase> {};

TEST_P(ReadOwnFileTest, ReadsOnlyARegularFileWithinTheCap)
{
    const OwnFileCase& c = GetParam();
    TempFolder folder;
    const std::string path = c.plant(folder);
    testing_support::LogCapture log;
    std::string bytes = "stale";
    EXPECT_EQ(readOwnFile(path, CAP, bytes), c.status);
    EXPECT_EQ(bytes, c.bytes);
    EXPECT_EQ(log.count("'" + path + "'"), c.status == OwnFileStatus::OK || c.status == OwnFileStatus::MISSING ? 0u : 1u)
        << "what is refused is logged, once, naming the file";
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadOwnFileTest, ::testing::ValuesIn(OWN_FILE_CASES),
                         [](const ::testing::TestParamInfo<OwnFileCase>& info) { return std::string(info.param.name); });

TEST(ReadOwnFileFifoTest, AFifoIsRefusedWithoutWaitingForAWriter)
{
    TempFolder folder;
    PlantedFifo fifo(folder.file("value"));
    ASSERT_TRUE(fifo.isMade());
    OwnFileStatus status = OwnFileStatus::OK;
    std::string bytes;
    EXPECT_TRUE(fifo.returnsWithoutAPartner([&] { status = readOwnFile(fifo.path(), CAP, bytes); }));
    EXPECT_EQ(status, OwnFileStatus::REFUSED);
}

} // namespace
