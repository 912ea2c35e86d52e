#include "engine/platform/AtomicFileWriter.h"

#include "support/LogCapture.h"
#include "support/PlantedFifo.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using engine::platform::AtomicFileWriter;
using testing_support::TempFolder;

/// The names in `folder`.
std::set<std::string> namesIn(const TempFolder& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        names.insert(entry.path().filename().string());
    return names;
}

bool isRegularFile(const std::string& path)
{
    return fs::is_regular_file(fs::symlink_status(path));
}

TEST(AtomicFileWriterTest, WritesANewFileAndReplacesAnOldOne)
{
    TempFolder folder;
    const std::string path = folder.file("save.dat");
    ASSERT_TRUE(AtomicFileWriter::writeFile(path, std::string("first\0", 6)));
    EXPECT_EQ(folder.read("save.dat"), std::string("first\0", 6));
    ASSERT_TRUE(AtomicFileWriter::writeFile(path, "second"));
    EXPECT_EQ(folder.read("save.dat"), "second");
    ASSERT_TRUE(AtomicFileWriter::writeFile(path, ""));
    EXPECT_EQ(folder.read("save.dat"), "");
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"save.dat"}) << "no temporary file is left";
    struct stat info{};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u) << "the user's own data stays the user's";
}

TEST(AtomicFileWriterTest, WritesPieceByPieceAndTouchesNothingUntilCommitted)
{
    TempFolder folder;
    const std::string path = folder.write("upload.txt", "old");
    {
        AtomicFileWriter file(path);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("ne", 2));
        ASSERT_TRUE(file.write("w", 1));
        EXPECT_EQ(folder.read("upload.txt"), "old");
        EXPECT_EQ(namesIn(folder).size(), 2u) << "the temporary file sits beside the target";
        ASSERT_TRUE(file.commit());
    }
    EXPECT_EQ(folder.read("upload.txt"), "new");
    {
        AtomicFileWriter abandoned(path);
        ASSERT_TRUE(abandoned.open());
        ASSERT_TRUE(abandoned.write("lost", 4));
    }
    EXPECT_EQ(folder.read("upload.txt"), "new");
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"upload.txt"}) << "an abandoned file is removed";
}

TEST(AtomicFileWriterTest, ALongestFileNameStillGetsATemporaryFile)
{
    TempFolder folder;
    const std::string name(255, 'n');
    ASSERT_TRUE(AtomicFileWriter::writeFile(folder.file(name), "x"));
    EXPECT_EQ(folder.read(name), "x");
}

TEST(AtomicFileWriterTest, ALinkAtTheTargetIsReplacedNotWrittenThrough)
{
    TempFolder outside;
    const std::string victim = outside.write("victim", "keep me");
    for (const std::string& target : {victim, std::string("/dev/zero")}) {
        SCOPED_TRACE(target);
        TempFolder folder;
        const std::string path = folder.file("hide_gui");
        fs::create_symlink(target, path);
        EXPECT_TRUE(AtomicFileWriter::writeFile(path, "YES"));
        EXPECT_TRUE(isRegularFile(path));
        EXPECT_EQ(folder.read("hide_gui"), "YES");
        EXPECT_EQ(outside.read("victim"), "keep me");
    }
}

TEST(AtomicFileWriterTest, AFifoAtTheTargetIsReplacedWithoutWaiting)
{
    TempFolder folder;
    testing_support::PlantedFifo fifo(folder.file("hide_gui"));
    ASSERT_TRUE(fifo.isMade());
    bool written = false;
    EXPECT_TRUE(fifo.returnsWithoutAPartner([&] { written = AtomicFileWriter::writeFile(fifo.path(), "YES"); }));
    EXPECT_TRUE(written);
    EXPECT_TRUE(isRegularFile(fifo.path()));
    EXPECT_EQ(folder.read("hide_gui"), "YES");
}

TEST(AtomicFileWriterTest, ThingsPlantedAtTheOldTemporaryNameAreLeftAlone)
{
    TempFolder outside;
    const std::string victim = outside.write("victim", "keep me");
    TempFolder folder;
    const std::string path = folder.file("save.dat");
    fs::create_symlink(victim, path + ".tmp");
    testing_support::PlantedFifo fifo(folder.file(".save.dat.tmp"));
    ASSERT_TRUE(fifo.isMade());
    bool written = false;
    EXPECT_TRUE(fifo.returnsWithoutAPartner([&] { written = AtomicFileWriter::writeFile(path, "data"); }));
    EXPECT_TRUE(written);
    EXPECT_TRUE(isRegularFile(path));
    EXPECT_EQ(folder.read("save.dat"), "data");
    EXPECT_EQ(outside.read("victim"), "keep me");
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"save.dat", "save.dat.tmp", ".save.dat.tmp"}));
}

TEST(AtomicFileWriterTest, FailuresAreLoggedAndKeepTheOldState)
{
    TempFolder folder;
    fs::create_directory(folder.file("taken"));
    testing_support::LogCapture log;
    EXPECT_FALSE(AtomicFileWriter::writeFile(folder.file("taken"), "x")) << "a folder cannot be replaced";
    EXPECT_TRUE(fs::is_directory(folder.file("taken")));
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"taken"});
    EXPECT_FALSE(AtomicFileWriter::writeFile(folder.file("no/such/folder/x"), "x"));
    EXPECT_EQ(log.count("AtomicFileWriter::commit: cannot replace " + folder.file("taken")), 1u);
    EXPECT_EQ(log.count("AtomicFileWriter::open: cannot create a file beside " + folder.file("no/such/folder/x")), 1u);

    AtomicFileWriter unopened(folder.file("x"));
    EXPECT_FALSE(unopened.write("x", 1));
    EXPECT_FALSE(unopened.commit());
    EXPECT_FALSE(fs::exists(folder.file("x")));
}

} // namespace
