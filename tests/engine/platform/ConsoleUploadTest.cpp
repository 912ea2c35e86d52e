/*
 * Checks the console's upload command from the client's side and then on disk: a line with a name
 * and base64 data is sent, the answer is compared, and the data folder is listed to see what the
 * command left behind. The fixture connects one client for each test and works out the writable
 * folder where accepted files must appear. Refusals are judged by comparing the whole folder tree
 * before and after, so a forgotten temporary file fails the test as surely as a wrong target
 * would. The name rules are also tested directly, without a connection.
 */
#include "engine/platform/ConsoleUpload.h"

#include "ConsoleFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

using testing_support::ConsoleClient;

// The length of 20 takes in the literal's closing zero byte, which the console sends as part of
// this answer.
const std::string CANNOT_CREATE("can't create file!\n", 20);

// Encodes three bytes as four characters and pads a short last group: "abc" gives "YWJj" and the
// single byte "x" gives "eA==".
std::string base64(const std::string& bytes)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // The cast to unsigned char keeps a byte such as 0xFF from being sign-extended, which
        // would set bits belonging to the other bytes of the group.
        unsigned int group = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            group |= static_cast<unsigned char>(bytes[i + 2]);
        text += alphabet[(group >> 18) & 63];
        text += alphabet[(group >> 12) & 63];
        text += i + 1 < bytes.size() ? alphabet[(group >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? alphabet[group & 63] : '=';
    }
    return text;
}

class ConsoleUploadTest : public testing_support::ConsoleFixture {
protected:
    void SetUp() override
    {
        ConsoleFixture::SetUp();
        // A failed assertion in the base class leaves only that function, so it has to be asked
        // for here before the fixture's members are used.
        if (HasFatalFailure())
            return;
        writable = dataHome.path() + "/test_engine_platform/";
        ASSERT_TRUE(std::filesystem::is_directory(writable));
        client = connect();
    }

    void TearDown() override
    {
        // The client is closed before the base class takes down the rest.
        client.reset();
        ConsoleFixture::TearDown();
    }

    /// Every path below the data folder, the writable folder's parent included.
    std::set<std::string> tree() const
    {
        std::set<std::string> paths;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dataHome.path()))
            paths.insert(entry.path().string());
        return paths;
    }

    std::string read(const std::string& name) const { return dataHome.read("test_engine_platform/" + name); }

    std::string writable;
    std::unique_ptr<ConsoleClient> client;
};

TEST_F(ConsoleUploadTest, StoresTheDecodedBytesAndAnswersOnlyThePrompt)
{
    // The explicit 13 keeps the embedded zero byte and what follows it, so the test covers data
    // that is not text.
    const std::string bytes("hello\0\xff world", 13);
    EXPECT_EQ(client->ask("upload a.txt " + base64(bytes)), "");
    EXPECT_EQ(read("a.txt"), bytes);

    EXPECT_EQ(client->ask("upload b.txt YWJj\r"), "") << "a trailing carriage return is dropped";
    EXPECT_EQ(read("b.txt"), "abc");
    EXPECT_EQ(client->ask("upload c.txt YWI"), "") << "a last group without padding counts as padded";
    EXPECT_EQ(read("c.txt"), "ab");
    // "TQ==" decodes to "M" and "TWE=" to "Ma", so padding in the middle ends its own group and
    // not the whole data.
    EXPECT_EQ(client->ask("upload d.txt TQ==TWE="), "") << "each group of four decodes on its own";
    EXPECT_EQ(read("d.txt"), "MMa");
    // The full list is compared, so no helper file may remain. The folder itself is listed without
    // its trailing slash.
    EXPECT_EQ(tree(), (std::set<std::string>{writable.substr(0, writable.size() - 1), writable + "a.txt",
                                             writable + "b.txt", writable + "c.txt", writable + "d.txt"}));
}

TEST_F(ConsoleUploadTest, ARefusedUploadLeavesNoFileAndTheOldOneUntouched)
{
    ASSERT_EQ(client->ask("upload a.txt " + base64("old")), "");
    // Taken with a.txt in place, so both a new file and the loss of the old one would change the
    // set.
    const std::set<std::string> before = tree();
    struct Case {
        std::string line;
        std::string answer;
    };
    // Two blanks in a row stand for an empty name. A lone fifth character, as in "YWJjZ", carries
    // 6 bits, too few for a byte, while "YWI" with its 18 bits is accepted elsewhere. The last
    // case decodes to 17 MiB, which is over the limit.
    const Case cases[] = {
        {"upload ../x " + base64("x"), "upload: invalid name\n"},
        {"upload /etc/x " + base64("x"), "upload: invalid name\n"},
        {"upload .hidden " + base64("x"), "upload: invalid name\n"},
        {"upload a/b " + base64("x"), "upload: invalid name\n"},
        {"upload a..b " + base64("x"), "upload: invalid name\n"},
        {"upload  " + base64("x"), "upload: invalid name\n"},
        {"upload " + std::string(300, 'n') + " " + base64("x"), "upload: invalid name\n"},
        {"upload " + std::string(256, 'n'), "upload: invalid name\n"},
        {"upload a.txt YW!j", "upload: bad data\n"},
        {"upload a.txt Y===", "upload: bad data\n"},
        {"upload a.txt YWJjZ", "upload: bad data\n"},
        {"upload a.txt " + base64(std::string((17u << 20), 'z')), "upload: too large\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(client->ask(c.line), c.answer) << c.line.substr(0, 40);
        EXPECT_EQ(tree(), before) << c.line.substr(0, 40);
    }
    // The bad data cases name a.txt, so this also shows that the old content is not truncated
    // before the new data has been checked.
    EXPECT_EQ(read("a.txt"), "old");
    EXPECT_FALSE(std::filesystem::exists("/etc/x"));
}

TEST_F(ConsoleUploadTest, AStalledUploadHoldsUpNoOneAndAnAbandonedOneLeavesNothing)
{
    const std::set<std::string> before = tree();
    ASSERT_EQ(client->ask("debugmsg on"), "");
    {
        ConsoleClient uploader(port);
        ASSERT_TRUE(uploader.readPrompt());
        // No newline is sent, so the 8000 characters of data belong to a command that is never
        // completed.
        ASSERT_TRUE(uploader.send("upload gone.txt " + base64(std::string(6000, 'g'))));
        EXPECT_EQ(client->ask("debugmsg"), "Debug message is: on\n") << "others are served meanwhile";
    }
    // The console notices the lost connection on its own time, so the tree is compared after the
    // log reports the close.
    client->readUntil("Console: closed a client: it closed the connection\n");
    ASSERT_TRUE(client->found());
    EXPECT_EQ(tree(), before);
}

TEST_F(ConsoleUploadTest, ALinkAtTheTargetNameIsReplacedNotWrittenThrough)
{
    testing_support::TempFolder outside;
    const std::string victim = outside.write("victim", "keep me");
    std::filesystem::create_symlink(victim, writable + "a.txt");
    EXPECT_EQ(client->ask("upload a.txt " + base64("new")), "");
    // symlink_status() looks at the entry itself. Following the link would find the regular file
    // behind it and pass even if the link were still there.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(writable + "a.txt")));
    EXPECT_EQ(read("a.txt"), "new");
    EXPECT_EQ(outside.read("victim"), "keep me");
}

TEST_F(ConsoleUploadTest, AFolderThatCannotTakeTheFileIsReported)
{
    // With the folder gone there is nowhere to put the file, and the empty tree afterwards shows
    // that the upload does not create the folder again.
    std::filesystem::remove_all(writable);
    EXPECT_EQ(client->ask("upload a.txt " + base64("x")), CANNOT_CREATE);
    EXPECT_EQ(tree(), std::set<std::string>{});
}

TEST(ConsoleUploadNameTest, AcceptsOnlyPlainNames)
{
    // Four of these names are valid. "x.." is the exception: dots may separate parts, as in
    // "x.y.z", but two in a row are refused.
    for (const char* name : {"a.txt", "save.dat", "A-b_c.9", "x..", "x.y.z"})
        EXPECT_EQ(engine::ConsoleUpload::isValidName(name), std::string(name) != "x..") << name;
    for (const char* name : {"", ".a", "..", "a/b", "a\\b", "a b", "a\nb", "\xc3\xa9"})
        EXPECT_FALSE(engine::ConsoleUpload::isValidName(name)) << name;
    // 255 characters is the longest name accepted, and the pair of checks fixes both sides of that
    // limit.
    EXPECT_TRUE(engine::ConsoleUpload::isValidName(std::string(255, 'n')));
    EXPECT_FALSE(engine::ConsoleUpload::isValidName(std::string(256, 'n')));
}

} // namespace
