/*
 * Checks that a file is replaced as a whole: the data goes to a temporary file beside the target,
 * which takes over the target's name on commit. A caller either uses the one-call form or opens,
 * writes and commits in that order; a writer destroyed without a commit leaves the target as it
 * was. The tests work in real temporary folders and compare the names in them afterwards, which
 * exposes any leftover. Links to a file in a second folder show whether anything was written
 * through them. Clearing up after a killed writer and giving a file a second name are covered too.
 */
#include "engine/platform/AtomicFileWriter.h"

#include "FailureLine.h"
#include "support/LogCapture.h"
#include "support/PlantedFifo.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::platform::AtomicFileWriter;
using testing_support::TempFolder;

/// The names in `folder`.
std::set<std::string> namesIn(const TempFolder& folder)
{
    // Names with a leading dot are listed as well, which matters because the temporary names start
    // with one. The set makes the unspecified order of the iteration irrelevant.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        names.insert(entry.path().filename().string());
    return names;
}

bool isRegularFile(const std::string& path)
{
    // symlink_status looks at the link itself. Plain status would follow it, and a link still
    // standing at the target would pass for the regular file expected there.
    return fs::is_regular_file(fs::symlink_status(path));
}

TEST(AtomicFileWriterTest, WritesANewFileAndReplacesAnOldOne)
{
    TempFolder folder;
    const std::string path = folder.file("save.dat");
    // The explicit length keeps the trailing zero byte in the string, so the test also shows that
    // the data is not cut at a zero.
    ASSERT_TRUE(AtomicFileWriter::writeFile(path, std::string("first\0", 6)));
    EXPECT_EQ(folder.read("save.dat"), std::string("first\0", 6));
    ASSERT_TRUE(AtomicFileWriter::writeFile(path, "second"));
    EXPECT_EQ(folder.read("save.dat"), "second");
    ASSERT_TRUE(AtomicFileWriter::writeFile(path, ""));
    EXPECT_EQ(folder.read("save.dat"), "");
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"save.dat"}) << "no temporary file is left";
    struct stat info{};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask picks the permissions of group and others: mode 0600 passes, while 0644 would leave
    // 044.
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
        // Both pieces are written by now, yet a reader of the target must still see the old
        // content.
        EXPECT_EQ(folder.read("upload.txt"), "old");
        EXPECT_EQ(namesIn(folder).size(), 2u) << "the temporary file sits beside the target";
        ASSERT_TRUE(file.commit());
    }
    EXPECT_EQ(folder.read("upload.txt"), "new");
    {
        // There is no commit in this block, so the destructor at its end has to remove the
        // temporary file.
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
    // 255 bytes is the usual limit for one file name on Linux. A dot in front and a dot with six
    // characters behind would make 263, so the temporary name has to be shortened.
    const std::string name(255, 'n');
    ASSERT_TRUE(AtomicFileWriter::writeFile(folder.file(name), "x"));
    EXPECT_EQ(folder.read(name), "x");
}

TEST(AtomicFileWriterTest, ALinkAtTheTargetIsReplacedNotWrittenThrough)
{
    TempFolder outside;
    const std::string victim = outside.write("victim", "keep me");
    // The two targets catch different slips. Writing through to the regular file would change its
    // content; the device swallows whatever is written, so there only the link still standing at
    // the path would give it away.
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
    // Opening a FIFO normally blocks until the other end is opened too. The result is kept in
    // `written`, apart from whether the call came back at all.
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
    // Both planted names are ones a writer with a fixed temporary name might open: the link would
    // lead its data into the victim, and the FIFO would make it wait.
    fs::create_symlink(victim, path + ".tmp");
    testing_support::PlantedFifo fifo(folder.file(".save.dat.tmp"));
    ASSERT_TRUE(fifo.isMade());
    bool written = false;
    EXPECT_TRUE(fifo.returnsWithoutAPartner([&] { written = AtomicFileWriter::writeFile(path, "data"); }));
    EXPECT_TRUE(written);
    EXPECT_TRUE(isRegularFile(path));
    EXPECT_EQ(folder.read("save.dat"), "data");
    EXPECT_EQ(outside.read("victim"), "keep me");
    // Both planted entries are still there, and the writer's own temporary file is gone.
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"save.dat", "save.dat.tmp", ".save.dat.tmp"}));
}

TEST(AtomicFileWriterTest, LeftoversOfAKilledWriterAreRemovedAndNothingElse)
{
    enum Kind { FILE, LINK, FIFO, FOLDER };
    // A leftover is a regular file named dot, target name, dot and exactly six letters or digits.
    // The rows in the middle each miss that by one detail, such as a seventh character, a hyphen,
    // no leading dot or no target name. The last three have a fitting name but are a link, a FIFO
    // and a folder, which must stay.
    const struct {
        const char* name;
        Kind kind;
        bool ofTheSave;  ///< removed when the save's leftovers are asked for
        bool ofAnyTarget; ///< removed when every target's are
    } cases[] = {
        {".save.dat.a1B2c3", FILE, true, true},
        {".save.dat.ZZZZZZ", FILE, true, true},
        {".hide_gui.Qw12Er", FILE, false, true},
        {".save.dat.tmp", FILE, false, false},
        {".save.dat.a1B2c3d", FILE, false, false},
        {".save.dat.a1B2-3", FILE, false, false},
        {"save.dat.a1B2c3", FILE, false, false},
        {".save.datXa1B2c3", FILE, false, false},
        {"..a1B2c3", FILE, false, false},
        {"save.dat", FILE, false, false},
        {".save.dat.L1nk00", LINK, false, false},
        {".save.dat.F1f000", FIFO, false, false},
        {".save.dat.D1r000", FOLDER, false, false},
    };
    for (bool anyTarget : {false, true}) {
        SCOPED_TRACE(anyTarget ? "any target" : "the save");
        TempFolder outside;
        const std::string victim = outside.write("victim", "keep me");
        TempFolder folder;
        std::set<std::string> staying;
        int expected = 0;
        // The expected count and the names that stay are both derived from the table, so a new row
        // needs no other change. As it stands, 2 files go for the save and 3 for any target.
        for (const auto& c : cases) {
            const std::string at = folder.file(c.name);
            if (c.kind == FILE)
                folder.write(c.name, "a whole copy of the save");
            else if (c.kind == LINK)
                fs::create_symlink(victim, at);
            else if (c.kind == FIFO)
                ASSERT_EQ(mkfifo(at.c_str(), 0600), 0);
            else
                fs::create_directory(at);
            if (anyTarget ? c.ofAnyTarget : c.ofTheSave)
                ++expected;
            else
                staying.insert(c.name);
        }
        EXPECT_EQ(AtomicFileWriter::removeLeftovers(folder.path(), anyTarget ? "" : "save.dat"), expected);
        EXPECT_EQ(namesIn(folder), staying);
        // One of the planted links points at this file, so it also shows that the clean-up does
        // not follow links.
        EXPECT_EQ(outside.read("victim"), "keep me");
    }
}

TEST(AtomicFileWriterTest, WhatAWriterKilledBeforeItsCommitLeftIsFoundByItsTargetsName)
{
    TempFolder folder;
    // The longest names are cut short in the temporary name; the look-up cuts them alike.
    for (const std::string& name : {std::string("save.dat"), std::string(250, 'n')}) {
        SCOPED_TRACE(name.size());
        // A real child process is used so that the temporary file is left by a process that has
        // ended. For the 250-character name the full temporary name would be 258 long, over the
        // usual limit of 255, so this round covers the shortened form.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto* file = new AtomicFileWriter(folder.file(name)); // never destroyed, as in a kill
            // _exit runs no destructors, neither the writer's, which would remove the file, nor
            // that of the child's copy of `folder`. The exit code tells the parent whether the
            // file was opened and written.
            _exit(file->open() && file->write("data", 4) ? 0 : 1);
        }
        int status = 0;
        // Waiting here makes sure that the child has finished before the folder is examined.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_EQ(namesIn(folder).size(), 1u) << "the temporary file stayed behind";
        // The extra character stands in front, so the two names still differ after a long one is
        // cut at its end.
        EXPECT_EQ(AtomicFileWriter::removeLeftovers(folder.path(), "x" + name), 0) << "another target's";
        EXPECT_EQ(AtomicFileWriter::removeLeftovers(folder.path(), name), 1);
        EXPECT_TRUE(namesIn(folder).empty());
    }
    EXPECT_EQ(AtomicFileWriter::removeLeftovers(folder.file("missing")), 0) << "no folder, nothing removed";
}

// A second name of a file, taken in one step: what stood at the name goes
// whole, a link there included (never written through), a name that already
// is one of the file's stays so, and a refusal leaves the name as it was;
// no temporary name is left behind.
TEST(AtomicFileWriterTest, ReplaceWithLinkGivesTheFileASecondNameInOneStep)
{
    struct Case {
        const char* name;
        enum { NOTHING, OLD_FILE, LINK_OUTSIDE, SAME_FILE, FOLDER } atTarget;
        bool sourceExists;
        bool replaced;
        // Null in the rows that succeed, where nothing may be logged.
        const char* logged; ///< how the one line's reason starts
    } const cases[] = {
        {"a new name", Case::NOTHING, true, true, nullptr},
        {"over an older file", Case::OLD_FILE, true, true, nullptr},
        {"over a planted link", Case::LINK_OUTSIDE, true, true, nullptr},
        // What a kill between a save's backup and its commit leaves.
        {"over a second name of the file itself", Case::SAME_FILE, true, true, nullptr},
        {"without the file", Case::OLD_FILE, false, false, "cannot link "},
        {"over a folder", Case::FOLDER, true, false, "cannot replace "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        TempFolder outside;
        const std::string victim = outside.write("victim", "someone else's");
        const std::string source = folder.file("save.dat");
        const std::string target = folder.file("save.dat.bak");
        if (c.sourceExists)
            folder.write("save.dat", "the latest");
        // The source is written before this point because the hard link of the SAME_FILE case
        // needs an existing file to refer to.
        if (c.atTarget == Case::OLD_FILE)
            folder.write("save.dat.bak", "the older");
        else if (c.atTarget == Case::LINK_OUTSIDE)
            fs::create_symlink(victim, target);
        else if (c.atTarget == Case::SAME_FILE)
            fs::create_hard_link(source, target);
        else if (c.atTarget == Case::FOLDER)
            fs::create_directory(target);
        // Taken after the planting, so that a refused call can be compared with exactly what it
        // found.
        const std::set<std::string> before = namesIn(folder);

        testing_support::LogCapture log;
        EXPECT_EQ(AtomicFileWriter::replaceWithLink(source, target), c.replaced);
        EXPECT_EQ(outside.read("victim"), "someone else's");
        if (c.replaced) {
            EXPECT_TRUE(isRegularFile(target));
            EXPECT_EQ(folder.read("save.dat.bak"), "the latest");
            // Equal content would also fit a copy; equivalent() asks whether both names lead to
            // the same file.
            EXPECT_TRUE(fs::equivalent(source, target)) << "one file under two names";
            // This matters most for SAME_FILE: a POSIX rename between two names of one file does
            // nothing and leaves both, so a temporary link moved that way would still be here.
            EXPECT_EQ(namesIn(folder), (std::set<std::string>{"save.dat", "save.dat.bak"}));
            EXPECT_TRUE(log.lines.empty());
        } else {
            EXPECT_EQ(namesIn(folder), before) << "nothing changed, no temporary name left";
            // An assertion that stops the test, because the next check reads the first line.
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_TRUE(failure_line::matches(log.lines[0], "AtomicFileWriter::replaceWithLink", c.logged,
                                              "AtomicFileWriter.cpp"))
                << log.lines[0];
        }
    }
}

TEST(AtomicFileWriterTest, FailuresAreLoggedAndKeepTheOldState)
{
    TempFolder folder;
    // The two failures come at different stages. With a folder at the target the temporary file
    // can be made and only the commit fails; with a missing parent folder the opening fails
    // already. The log lines are checked in that order.
    fs::create_directory(folder.file("taken"));
    testing_support::LogCapture log;
    EXPECT_FALSE(AtomicFileWriter::writeFile(folder.file("taken"), "x")) << "a folder cannot be replaced";
    EXPECT_TRUE(fs::is_directory(folder.file("taken")));
    // The temporary file has to go after a failed commit as well.
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"taken"});
    EXPECT_FALSE(AtomicFileWriter::writeFile(folder.file("no/such/folder/x"), "x"));
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_TRUE(failure_line::matches(log.lines[0], "AtomicFileWriter::commit", "cannot replace " + folder.file("taken"),
                                      "AtomicFileWriter.cpp"))
        << log.lines[0];
    EXPECT_TRUE(failure_line::matches(log.lines[1], "AtomicFileWriter::open",
                                      "cannot create a file beside " + folder.file("no/such/folder/x"),
                                      "AtomicFileWriter.cpp"))
        << log.lines[1];

    // Constructing a writer creates nothing on disk. Without open(), both write() and commit()
    // report failure, and the target does not appear.
    AtomicFileWriter unopened(folder.file("x"));
    EXPECT_FALSE(unopened.write("x", 1));
    EXPECT_FALSE(unopened.commit());
    EXPECT_FALSE(fs::exists(folder.file("x")));
}

} // namespace
