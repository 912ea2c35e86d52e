/*
 * Plants files, links, devices, folders and FIFOs in a temporary folder and checks how two readers
 * and a probe treat them. The table-driven tests plant one thing per case, start the log capture,
 * read, then compare status or problem text, bytes and log lines. The readers differ in two ways:
 * `readOwnFile` refuses links and logs its refusals itself, while `readWholeFile` follows links
 * and hands the problem text back to its caller. FIFOs have tests of their own, because opening
 * one for reading can block until a writer appears.
 */
#include "engine/platform/FileRead.h"

#include "FailureLine.h"
#include "support/LogCapture.h"
#include "support/PlantedFifo.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>

namespace {

using engine::platform::OwnFileStatus;
using engine::platform::readOwnFile;
using testing_support::PlantedFifo;
using testing_support::TempFolder;

// The cap is inclusive: 16 bytes are read, 17 give TOO_LARGE.
constexpr size_t CAP = 16;

struct OwnFileCase {
    const char* name;
    /// Puts something at the path in `folder` and returns the path.
    std::string (*plant)(const TempFolder& folder);
    OwnFileStatus status;
    // Stays "" for every outcome but OK, as a refused or missing file must leave no bytes behind.
    std::string bytes;
};

// The link always takes the name "value", so nothing else may stand there: creating a link over an
// existing entry throws. Targets therefore use other names, such as "elsewhere".
std::string link(const TempFolder& folder, const std::string& target)
{
    const std::string path = folder.file("value");
    std::filesystem::create_symlink(target, path);
    return path;
}

// The lambdas capture nothing, so they convert to plain function pointers and run only inside the
// test, once its folder exists.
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
    // Old content shows that the reader replaces the string: a refusal must leave "", and a good
    // read must not append to "stale".
    std::string bytes = "stale";
    EXPECT_EQ(readOwnFile(path, CAP, bytes), c.status);
    EXPECT_EQ(bytes, c.bytes);
    // A missing file is an ordinary answer and stays silent. REFUSED and TOO_LARGE both go on to
    // the log check.
    if (c.status == OwnFileStatus::OK || c.status == OwnFileStatus::MISSING) {
        EXPECT_TRUE(log.lines.empty());
        return;
    }
    ASSERT_EQ(log.lines.size(), 1u) << "what is refused is logged, once";
    // The empty site accepts any well-formed site name, so only the reason, the path and the
    // source file are fixed here.
    EXPECT_TRUE(failure_line::matches(log.lines[0], "", "refused '" + path + "': ", "FileRead.cpp")) << log.lines[0];
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadOwnFileTest, ::testing::ValuesIn(OWN_FILE_CASES),
                         [](const ::testing::TestParamInfo<OwnFileCase>& info) { return std::string(info.param.name); });

TEST(ReadOwnFileFifoTest, AFifoIsRefusedWithoutWaitingForAWriter)
{
    TempFolder folder;
    PlantedFifo fifo(folder.file("value"));
    ASSERT_TRUE(fifo.isMade());
    // Starts as the wrong answer, so a call that never finished could not pass the check below.
    OwnFileStatus status = OwnFileStatus::OK;
    std::string bytes;
    EXPECT_TRUE(fifo.returnsWithoutAPartner([&] { status = readOwnFile(fifo.path(), CAP, bytes); }));
    EXPECT_EQ(status, OwnFileStatus::REFUSED);
}

using engine::platform::readWholeFile;

/// What `readWholeFile` gave for `path`.
struct WholeRead {
    bool read = false;
    std::string bytes;   ///< "" for none
    std::string problem; ///< the line it hands back for its caller to log
};

// Gathers the three outputs of one read, and checks on the way that size and buffer agree.
WholeRead readWhole(const std::string& path)
{
    // Neither 99 nor "unset" is a result any case expects, so the reader has to write both outputs
    // even when it returns null. On null the size must become 0, which the comparison with the
    // empty string checks.
    size_t size = 99;
    WholeRead result;
    result.problem = "unset";
    unsigned char* bytes = readWholeFile(path, &size, result.problem);
    result.read = bytes != nullptr;
    result.bytes = bytes ? std::string(reinterpret_cast<char*>(bytes), size) : "";
    EXPECT_EQ(size, result.bytes.size());
    // The buffer belongs to the caller and is released with `free`, which accepts null too.
    std::free(bytes);
    return result;
}

struct WholeFileCase {
    const char* name;
    std::string (*plant)(const TempFolder& folder);
    const char* refusal; ///< what the one log line says; null when the bytes are read or nothing is there
    // Empty means that no buffer is expected. This is unambiguous because an empty file is refused
    // rather than read as zero bytes.
    std::string bytes;
};

// An asset may be a link (packagers use them), but what it leads to must be a
// regular file with something in it.
const WholeFileCase WHOLE_FILE_CASES[] = {
    {"Regular", [](const TempFolder& f) { return f.write("value", "abc"); }, nullptr, "abc"},
    {"LinkToARegularFile", [](const TempFolder& f) { return link(f, f.write("elsewhere", "abc")); }, nullptr, "abc"},
    {"Missing", [](const TempFolder& f) { return f.file("value"); }, nullptr, ""},
    {"InAMissingFolder", [](const TempFolder& f) { return f.file("nothing/value"); }, nullptr, ""},
    {"DanglingLink", [](const TempFolder& f) { return link(f, f.file("nothing")); }, nullptr, ""},
    {"Empty", [](const TempFolder& f) { return f.write("value", ""); }, "it is empty", ""},
    {"LinkToDevZero", [](const TempFolder& f) { return link(f, "/dev/zero"); }, "it is a device", ""},
    {"Device", [](const TempFolder&) { return std::string("/dev/null"); }, "it is a device", ""},
    {"Folder",
     [](const TempFolder& f) {
         std::filesystem::create_directory(f.file("value"));
         return f.file("value");
     },
     "it is a folder", ""},
    {"OverTheCap",
     [](const TempFolder& f) {
         const std::string path = f.write("value", "");
         // One byte past the limit: 2147483647 + 1 = 2147483648, the size the refusal names.
         std::filesystem::resize_file(path, engine::platform::MAX_WHOLE_FILE_SIZE + 1); // sparse: nothing is written
         return path;
     },
     "it is 2147483648 bytes, over 2147483647", ""},
};

// GoogleTest finds this overload by argument type and prints the case name in its messages instead
// of the raw bytes of the struct.
void PrintTo(const WholeFileCase& c, std::ostream* out) { *out << c.name; }

// A dangling link counts as missing here and gives no problem text, whereas `readOwnFile` refuses
// it as a link.
class ReadWholeFileTest : public ::testing::TestWithParam<WholeFileCase> {};

TEST_P(ReadWholeFileTest, ReadsOnlyWhatLeadsToARegularFileAndSaysWhyNot)
{
    const WholeFileCase& c = GetParam();
    TempFolder folder;
    const std::string path = c.plant(folder);
    testing_support::LogCapture log;
    const WholeRead got = readWhole(path);
    EXPECT_EQ(got.read, !c.bytes.empty());
    EXPECT_EQ(got.bytes, c.bytes);
    if (c.refusal)
        EXPECT_EQ(got.problem, "refused '" + path + "': " + c.refusal) << "one line, naming the file and why";
    else
        EXPECT_EQ(got.problem, "") << "a file that is there is read; a missing one is only probed for";
    EXPECT_TRUE(log.lines.empty()) << "the caller logs the problem, once however often it asks";
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadWholeFileTest, ::testing::ValuesIn(WHOLE_FILE_CASES),
                         [](const ::testing::TestParamInfo<WholeFileCase>& info) { return std::string(info.param.name); });

TEST(ReadWholeFileFifoTest, AFifoOrALinkToOneIsRefusedWithoutWaitingForAWriter)
{
    TempFolder folder;
    // The FIFO cannot be called "value", since `link` needs that name for the link made below.
    PlantedFifo fifo(folder.file("sprites.dat"));
    ASSERT_TRUE(fifo.isMade());
    const std::string linked = link(folder, fifo.path());
    for (const std::string& path : {fifo.path(), linked}) {
        SCOPED_TRACE(path);
        WholeRead got;
        // Preset to true so that the check for false depends on the read having replaced `got`.
        got.read = true;
        EXPECT_TRUE(fifo.returnsWithoutAPartner([&] { got = readWhole(path); }));
        EXPECT_FALSE(got.read);
        EXPECT_EQ(got.problem, "refused '" + path + "': it is a FIFO");
    }
}

// The probe reports a missing file as a problem, while `readWholeFile` leaves the text empty for
// one.
TEST(ReadWholeFileProblemTest, TellsWhyAFileCannotBeReadWhole)
{
    TempFolder folder;
    PlantedFifo fifo(folder.file("fifo"));
    ASSERT_TRUE(fifo.isMade());
    const struct {
        std::string path;
        const char* problem;
    } cases[] = {
        {folder.write("regular", "abc"), ""},
        {folder.file("missing"), "it is missing"},
        {folder.write("empty", ""), "it is empty"},
        {"/dev/zero", "it is a device"},
        {fifo.path(), "it is a FIFO"},
        {folder.path(), "it is a folder"},
    };
    testing_support::LogCapture log;
    for (const auto& c : cases) {
        std::string problem = "unset";
        // Every case runs under the FIFO's guard, though only the FIFO itself could make an open
        // wait.
        EXPECT_TRUE(fifo.returnsWithoutAPartner([&] { problem = engine::platform::wholeFileProblem(c.path); }));
        EXPECT_EQ(problem, c.problem) << c.path;
    }
    EXPECT_TRUE(log.lines.empty()) << "asking is not refusing";
}

} // namespace
