/*
 * Drives the file layer against real files in one temporary folder that serves as working folder
 * for the whole program. Each fixture test empties that folder, takes a new `FileUtils` instance,
 * writes what it needs and destroys the instance at the end, so settings and cached paths do not
 * reach the next test. The tests follow a requested name through aliasing, search paths,
 * resolution directories and the path cache, then through reading and deciphering. Later groups
 * cover concurrent use, zip members and the writable folder, the last by changing environment
 * variables and putting them back.
 */
#include "engine/platform/FileUtils.h"
#include "engine/platform/FileUtilsWin32.h"

#include "FailureLine.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <minizip/zip.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::FileUtils;

// Eight characters long, which `xorWithKey` relies on when it takes the index modulo 8.
constexpr const char* KEY = "K3y!abcd";

/// The file layer takes the current folder as its root once per process, so
/// every test of this program shares one temporary folder as working folder.
class AssetRoot : public ::testing::Environment {
public:
    void SetUp() override
    {
        _previous = fs::current_path();
        _folder = std::make_unique<testing_support::TempFolder>();
        fs::current_path(_folder->path());
    }
    void TearDown() override
    {
        // The process leaves the temporary folder before that folder is deleted, so it never
        // stands in one that is gone.
        fs::current_path(_previous);
        _folder.reset();
    }
    // Reads the current folder on each call, so it gives the shared root only while no test has
    // moved elsewhere.
    static std::string path() { return fs::current_path().string() + "/"; }

private:
    fs::path _previous;
    std::unique_ptr<testing_support::TempFolder> _folder;
};
// Runs during static initialisation, before any test starts. GoogleTest takes ownership of the
// environment, so nothing here deletes it.
const auto* const assetRoot = ::testing::AddGlobalTestEnvironment(new AssetRoot);

// XOR undoes itself, so this one function both enciphers and deciphers: 'a' ^ 'K' gives 0x2A, and
// 0x2A ^ 'K' gives 'a' again.
std::string xorWithKey(std::string bytes)
{
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ KEY[i % 8]);
    return bytes;
}

// A file that cannot be opened gives an empty string, not an error.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Goes by the stored size, so NUL bytes inside the data survive, unlike in `readFileAsString`.
std::string toString(const engine::Data& data)
{
    return std::string(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
}

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears the folder before the instance is made, so leftovers of an earlier test cannot be
        // found by a search.
        emptyRoot();
        files = FileUtils::getInstance();
        ASSERT_NE(files, nullptr);
        root = AssetRoot::path();
    }
    void TearDown() override
    {
        // Dropping the instance discards its search paths, key, aliases and cache; the next
        // `getInstance` starts from the defaults.
        FileUtils::destroyInstance();
        emptyRoot();
    }
    static void emptyRoot()
    {
        // Deletes what is in the current folder but not the folder itself, which must stay as the
        // working folder. A test that changes folder has to change back first, or the wrong folder
        // is emptied.
        for (const auto& entry : fs::directory_iterator(fs::current_path()))
            fs::remove_all(entry.path());
    }
    /// Write `bytes` to `name` below the root (folders created); returns its full path.
    std::string write(const std::string& name, const std::string& bytes = "x")
    {
        std::string path = root + name;
        fs::create_directories(fs::path(path).parent_path());
        // The stream is a temporary and closes at the end of this statement, so the bytes are on
        // disk when the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Also serves as a reset between cases, because setting the search paths empties the path
    // cache.
    void useGameSettings()
    {
        files->setSearchPaths({"Texture", "Sound", "Data"});
        files->setAssetExtension(".dat");
        files->setAssetKey(KEY);
    }

    FileUtils* files = nullptr;
    std::string root;
};

TEST_F(FileUtilsTest, SingletonLivesUntilDestroyed)
{
    EXPECT_EQ(FileUtils::getInstance(), files);
    EXPECT_NE(dynamic_cast<engine::FileUtilsWin32*>(files), nullptr);
    // Changes a setting so that the default paths seen after the restart prove the instance is a
    // new one.
    files->setSearchPaths({"Data"});
    FileUtils::destroyInstance();
    files = FileUtils::getInstance();
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->getSearchPaths(), std::vector<std::string>{root});
    EXPECT_EQ(files->getResolutionOrder(), std::vector<std::string>{""});
}

/// In a process whose working folder is gone, start the file layer: exits
/// with 0 when it comes up without a default folder and says so.
[[noreturn]] void startWithoutAWorkingFolder()
{
    // A writable array, because `mkdtemp` replaces the X characters in place.
    char folder[] = "/tmp/zorvelle-gone-XXXXXX";
    // The process enters the folder and then removes it, which leaves it with a working folder
    // whose path can no longer be read. Status 2 marks a failed preparation, apart from the 1 of a
    // failed check.
    if (!mkdtemp(folder) || chdir(folder) != 0 || rmdir(folder) != 0)
        _exit(2);
    testing_support::LogCapture log;
    FileUtils* started = FileUtils::getInstance();
    // With no folder to stand for the root, the search path falls back to one empty string, so
    // names are tried as they are given.
    const bool good = started && started->getSearchPaths() == std::vector<std::string>{""}
        && started->getResolutionOrder() == std::vector<std::string>{""}
        && log.contains("the current folder cannot be read");
    // Leaves at once, without running exit handlers or static destructors in the child process.
    _exit(good ? 0 : 1);
}

TEST(FileUtilsStartTest, AnUnreadableWorkingFolderStillGivesTheLayer)
{
    // The default folder is taken once a process: the check needs one of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In this style the child starts the program afresh instead of continuing a forked copy, so it
    // does not inherit a default folder that an earlier test made the parent take.
    EXPECT_EXIT(startWithoutAWorkingFolder(), testing::ExitedWithCode(0), "");
}

TEST_F(FileUtilsTest, DefaultRootIsTheFirstWorkingFolder)
{
    testing_support::TempFolder elsewhere;
    fs::current_path(elsewhere.path());
    // The new instance is created while the process stands in another folder, yet it must still
    // report the folder taken first.
    FileUtils::destroyInstance();
    files = FileUtils::getInstance();
    // Goes back before the assertion, which may leave the test early: `TearDown` empties whatever
    // folder is current, and `elsewhere` is deleted on return.
    fs::current_path(root);
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->getSearchPaths().back(), root);
}

TEST_F(FileUtilsTest, SearchOrderIsTextureSoundDataThenRoot)
{
    struct Case {
        std::vector<std::string> presentIn; // "" is the root itself
        std::string winner;
    };
    const Case cases[] = {
        {{"Texture/", "Sound/", "Data/", ""}, "Texture/"},
        {{"Data/", "Texture/"}, "Texture/"},
        {{"Data/", "Sound/"}, "Sound/"},
        {{"", "Data/"}, "Data/"},
        {{""}, ""},
    };
    for (const Case& c : cases) {
        emptyRoot();
        for (const std::string& folder : c.presentIn)
            write(folder + "kana.dat");
        // Setting the paths again drops the answer cached by the previous case; without this, a
        // file just deleted would still win.
        useGameSettings();
        EXPECT_EQ(files->resolvePath("kana.dat"), root + c.winner + "kana.dat") << "winner " << c.winner;
    }
    emptyRoot();
    // The last case left "kana.dat" cached at the root, so the cache must go before the failed
    // search can show. A name that is not found comes back unchanged.
    files->clearPathCache();
    EXPECT_EQ(files->resolvePath("kana.dat"), "kana.dat");
    EXPECT_TRUE(files->getFullPathCache().empty()) << "a name that is not found is not cached";
}

TEST_F(FileUtilsTest, CacheAnswersUntilCleared)
{
    useGameSettings();
    std::string inTexture = write("Texture/a.png");
    ASSERT_EQ(files->resolvePath("a.png"), inTexture);
    EXPECT_EQ(files->getFullPathCache(), (FileUtils::PathCache{{"a.png", inTexture}}));

    // Moved on disk: the cache keeps answering with the old place.
    fs::rename(inTexture, write("Data/a.png"));
    // `write` made Data/a.png so that its folder exists, and the rename then replaced that file.
    // The path returned here no longer exists, which shows that a cached answer is not checked
    // against the disk.
    EXPECT_EQ(files->resolvePath("a.png"), inTexture);
    files->addResolutionDirectory("hd");
    EXPECT_EQ(files->resolvePath("a.png"), inTexture) << "adding a directory keeps the cache";

    files->clearPathCache();
    EXPECT_EQ(files->resolvePath("a.png"), root + "Data/a.png");
    files->setSearchPaths({"Texture", "Data"});
    EXPECT_TRUE(files->getFullPathCache().empty());
    // Each look-up refills the cache, so the empty cache after the next setter is that setter's
    // doing.
    files->resolvePath("a.png");
    files->setResolutionOrder({""});
    EXPECT_TRUE(files->getFullPathCache().empty());
    files->resolvePath("a.png");
    files->setNameAliases({});
    EXPECT_TRUE(files->getFullPathCache().empty());
}

TEST_F(FileUtilsTest, SearchPathsAreNormalised)
{
    std::string rootWithoutSlash = root.substr(0, root.size() - 1);
    struct Case {
        std::vector<std::string> given;
        std::vector<std::string> stored;
    };
    // Relative folders are placed below the root, absolute ones are kept, and each gets a closing
    // slash. The root is added at the end unless it is listed; the slash is added before that
    // comparison, so the root given without one is not stored twice.
    const Case cases[] = {
        {{"Texture", "Sound/", "Data"}, {root + "Texture/", root + "Sound/", root + "Data/", root}},
        {{}, {root}},
        {{"/abs/x"}, {"/abs/x/", root}},
        {{"Data", rootWithoutSlash}, {root + "Data/", root}},
        {{root, "Data"}, {root, root + "Data/"}},
    };
    for (const Case& c : cases) {
        files->setSearchPaths(c.given);
        EXPECT_EQ(files->getSearchPaths(), c.stored);
    }
}

TEST_F(FileUtilsTest, ResolutionOrderAlwaysEndsWithTheEmptyDirectoryUnlessListed)
{
    struct Case {
        std::vector<std::string> given;
        std::vector<std::string> stored;
    };
    const Case cases[] = {
        {{"hd"}, {"hd/", ""}},
        {{"", "hd"}, {"", "hd/"}},
        {{}, {""}},
        {{"a/", "b"}, {"a/", "b/", ""}},
    };
    for (const Case& c : cases) {
        files->setResolutionOrder(c.given);
        EXPECT_EQ(files->getResolutionOrder(), c.stored);
    }
    // Adding only appends. From {"a/", "b/", ""} left by the last case, "sd" lands after the empty
    // directory, and a second "" is stored as well: five entries, with no sorting and no check for
    // duplicates.
    files->addResolutionDirectory("sd");
    files->addResolutionDirectory("");
    EXPECT_EQ(files->getResolutionOrder(), (std::vector<std::string>{"a/", "b/", "", "sd/", ""}));
}

TEST_F(FileUtilsTest, CandidatePaths)
{
    files->setSearchPaths({"Texture"});
    files->setResolutionOrder({"hd"});
    // The candidate is built as Texture/ + a/ + hd/ + b.png. Since hd comes before the empty
    // directory, it wins over the plain Texture/a/b.png written next.
    std::string inHd = write("Texture/a/hd/b.png");
    write("Texture/a/b.png");
    EXPECT_EQ(files->resolvePath("a/b.png"), inHd) << "the directory goes between folder and file";
    EXPECT_EQ(files->resolvePath("a\\b.png"), inHd) << "backslashes count as separators";
    // For an empty name the first candidate is Texture/hd/, which does not exist, so the search
    // moves on to the empty directory and finds Texture/ itself.
    EXPECT_EQ(files->resolvePath(""), root + "Texture/") << "folders pass the existence test";

    std::string absolute = write("elsewhere/c.png");
    EXPECT_EQ(files->resolvePath(absolute), absolute);
    // An absolute name comes back unchanged whether or not a file is there, so getting a path does
    // not prove that the file exists.
    EXPECT_EQ(files->resolvePath("/no/such/file"), "/no/such/file");
    EXPECT_EQ(files->getFullPathCache().count(absolute), 0u) << "absolute names are not cached";
}

TEST_F(FileUtilsTest, AbsolutePathsBeginWithASlash)
{
    // The leading slash alone decides: "C:/x/y.png" counts as relative.
    for (const char* path : {"/", "/x/y.png"})
        EXPECT_TRUE(files->isAbsolutePath(path)) << path;
    for (const char* path : {"", "x/y.png", "C:/x/y.png", "./y"})
        EXPECT_FALSE(files->isAbsolutePath(path)) << path;
}

TEST_F(FileUtilsTest, ExistenceTest)
{
    write("Data/a.png");
    EXPECT_TRUE(files->fileExists(root + "Data/a.png"));
    // `fileExists` takes the name as it stands and does not try the search paths' folders, so the
    // folder is part of the name.
    EXPECT_TRUE(files->fileExists("Data/a.png")) << "relative to the default root";
    EXPECT_TRUE(files->fileExists("Data"));
    EXPECT_FALSE(files->fileExists(""));
    EXPECT_FALSE(files->fileExists("Data/b.png"));
}

TEST_F(FileUtilsTest, DecipheringFollowsTheRequestedName)
{
    // Text reads stop at a NUL, and XOR gives one wherever a character equals its key byte. No
    // character of this sentence does, so its enciphered form can be compared whole through
    // `readFileAsString`.
    const std::string plain = "The quick brown fox jumps over";
    struct Case {
        std::string name;
        bool deciphered;
    };
    // The extension may stand anywhere in the requested name, even in a folder part, and its case
    // matters. That is why "x.data" and "a.dat/b.png" are deciphered and "X.DAT" is not.
    const Case cases[] = {
        {"stage.dat", true}, {"stage.png", false}, {"x.dat.png", true},
        {"x.data", true},    {"a.dat/b.png", true}, {"X.DAT", false},
    };
    useGameSettings();
    for (const Case& c : cases) {
        // Every file is enciphered on disk, so one that should be left alone must come back still
        // enciphered.
        write("Data/" + c.name, xorWithKey(plain));
        std::string expected = c.deciphered ? plain : xorWithKey(plain);
        EXPECT_EQ(toString(files->readFileAsData(c.name)), expected) << c.name;
        EXPECT_EQ(files->readFileAsString(c.name), expected) << c.name;
    }
}

TEST_F(FileUtilsTest, KeyRepeatsEveryEightBytes)
{
    useGameSettings();
    write("Data/zeros.dat", std::string(20, '\0'));
    // Zero XOR a key byte is that key byte, so the result spells out the key: 8 + 8 + 4 characters
    // for 20 bytes.
    EXPECT_EQ(toString(files->readFileAsData("zeros.dat")), "K3y!abcdK3y!abcdK3y!");
}

TEST_F(FileUtilsTest, NothingIsDecipheredWithoutKeyAndExtension)
{
    write("Data/s.dat", "plain");
    files->setSearchPaths({"Data"});
    EXPECT_EQ(files->readFileAsString("s.dat"), "plain");
    files->setAssetExtension(".dat");
    EXPECT_EQ(files->readFileAsString("s.dat"), "plain") << "no key yet";
    // Null takes the extension away again, leaving a key without an extension. The lines above had
    // an extension without a key, and neither alone starts deciphering.
    files->setAssetExtension(nullptr);
    files->setAssetKey(KEY);
    EXPECT_EQ(files->readFileAsString("s.dat"), "plain") << "no extension";
}

TEST_F(FileUtilsTest, KeyIsCopied)
{
    char key[] = "K3y!abcd";
    files->setAssetKey(key);
    // Changing the caller's array after the call would show through if the layer had kept only the
    // pointer.
    key[0] = 'Z';
    EXPECT_STREQ(files->getAssetKey(), KEY);
    EXPECT_NE(files->getAssetKey(), key);
    EXPECT_STREQ(files->getAssetExtension(), "");
}

TEST_F(FileUtilsTest, RawReadIsNeverDeciphered)
{
    useGameSettings();
    std::string enciphered = xorWithKey("save data");
    write("Data/save.dat", enciphered);
    ssize_t size = -1;
    // The name carries the enciphered extension and a key is set, yet this call returns the bytes
    // as they lie on disk. The caller frees the buffer.
    unsigned char* bytes = files->readFileBytes("save.dat", "rb", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), static_cast<size_t>(size)), enciphered);
    std::free(bytes);
}

TEST_F(FileUtilsTest, TextEndsAtTheFirstNul)
{
    files->setSearchPaths({"Data"});
    // The explicit length of 7 keeps the NUL and the text after it; without it the string would
    // end at "abc".
    write("Data/t.txt", std::string("abc\0def", 7));
    EXPECT_EQ(files->readFileAsString("t.txt"), "abc");
    EXPECT_EQ(files->readFileAsData("t.txt").getSize(), 7);
}

TEST_F(FileUtilsTest, UnreadableFilesGiveEmptyResults)
{
    write("empty.dat", "");
    fs::create_directories(root + "folder.dat");
    {
        // A sparse file just over 2 GiB: too large for one signed 32-bit buffer.
        std::ofstream huge(root + "huge.bin", std::ios::binary);
        // Seeking to 2147483648 and writing one byte makes the file 2147483649 bytes long, while
        // the gap takes up almost no disk space. The inner scope closes the stream before the file
        // is read.
        huge.seekp(0x80000000LL);
        huge.put('x');
    }
    files->setAssetExtension(".dat");
    files->setAssetKey(KEY);
    for (const char* name : {"empty.dat", "folder.dat", "missing.dat", "huge.bin"}) {
        EXPECT_TRUE(files->readFileAsData(name).isEmpty()) << name;
        EXPECT_EQ(files->readFileAsString(name), "") << name;
        // Starts at -1 so that the 0 expected below must have been written by the failed read.
        ssize_t size = -1;
        EXPECT_EQ(files->readFileBytes(name, "rb", &size), nullptr) << name;
        EXPECT_EQ(size, 0) << name;
    }
}

TEST_F(FileUtilsTest, ARefusalIsLoggedOnceUntilItsReasonChanges)
{
    const std::string page = root + "page.dat";
    const std::string empty = "refused '" + page + "': it is empty";
    // The steps build on each other and must keep their order: each one inherits the file, or its
    // absence, from the step before, as well as what the layer remembers having logged.
    const struct {
        const char* what;
        std::function<void()> plant;
        const char* text;                 ///< what every read gives
        std::vector<std::string> reasons; ///< those of the lines the reads add
    } steps[] = {
        {"missing: only probed for", [] {}, "", {}},
        {"empty", [&] { write("page.dat", ""); }, "", {empty}},
        {"still empty: said already", [] {}, "", {}},
        {"a folder now: a new reason",
         [&] {
             fs::remove(page);
             fs::create_directory(page);
         },
         "",
         {"refused '" + page + "': it is a folder"}},
        {"read at last",
         [&] {
             // A good read makes the layer forget the old refusal, which is why the next step,
             // empty again, is logged anew.
             fs::remove(page);
             write("page.dat", "x");
         },
         "x",
         {}},
        {"empty again: refused anew", [&] { write("page.dat", ""); }, "", {empty}},
    };
    testing_support::LogCapture log;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.plant();
        // Cleared after planting, so that the lines counted are those of the three reads below and
        // nothing else.
        log.lines.clear();
        ssize_t size = -1;
        unsigned char* bytes = files->readFileBytes("page.dat", "rb", &size);
        // One step reads the file in three ways, yet an unchanged reason gives one line at most,
        // so the record of refusals is shared by the three calls.
        EXPECT_EQ(bytes ? std::string(reinterpret_cast<char*>(bytes), static_cast<size_t>(size)) : "", step.text);
        std::free(bytes);
        EXPECT_EQ(files->readFileAsString("page.dat"), step.text);
        EXPECT_EQ(files->readFileAsData("page.dat").getSize(), static_cast<int>(std::strlen(step.text)));
        // Must stop the test on a mismatch, because the loop below uses the same index for both
        // lists.
        ASSERT_EQ(log.lines.size(), step.reasons.size());
        for (size_t i = 0; i < log.lines.size(); ++i)
            EXPECT_TRUE(failure_line::matches(log.lines[i], "FileUtils::", step.reasons[i], "FileUtils.cpp"))
                << log.lines[i];
    }
}

TEST_F(FileUtilsTest, AliasesChangeTheSearchButNotTheRequestedName)
{
    useGameSettings();
    std::string plain = "aliased";
    // The target has no .dat in its name but holds enciphered bytes, so reading it properly
    // depends on the name that was asked for.
    std::string target = write("Data/real.bin", xorWithKey(plain));
    write("Data/other.dat", xorWithKey(plain));
    engine::ValueMap aliases;
    aliases["alias.dat"] = engine::Value("real.bin");
    aliases["alias.png"] = engine::Value("other.dat");
    files->setNameAliases(aliases);

    EXPECT_EQ(files->applyNameAlias("alias.dat"), "real.bin");
    // A name without an alias comes back as it is.
    EXPECT_EQ(files->applyNameAlias("real.bin"), "real.bin");
    EXPECT_EQ(files->resolvePath("alias.dat"), target);
    // The cache is keyed by the requested name, not by the alias target.
    EXPECT_EQ(files->getFullPathCache(), (FileUtils::PathCache{{"alias.dat", target}}));
    EXPECT_EQ(files->readFileAsString("alias.dat"), plain) << "deciphered: the requested name has .dat";
    EXPECT_EQ(files->readFileAsString("alias.png"), xorWithKey(plain)) << "kept: the requested name has no .dat";
}

TEST_F(FileUtilsTest, AliasFilesAreInstalledOnlyWithVersion1)
{
    files->setSearchPaths({"Data"});
    std::string target = write("Data/real.png");
    struct Case {
        std::string metadata;
        bool installed;
    };
    const Case cases[] = {
        {"<key>metadata</key><dict><key>version</key><integer>1</integer></dict>", true},
        {"<key>metadata</key><dict><key>version</key><integer>2</integer></dict>", false},
        {"<key>metadata</key><dict></dict>", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // Removes the aliases of the case before and empties the cache, so each case starts with
        // "a.png" unknown.
        files->setNameAliases({});
        write("Data/aliases.plist", "<plist version=\"1.0\"><dict>" + c.metadata +
                                        "<key>filenames</key><dict><key>a.png</key><string>real.png</string></dict>"
                                        "</dict></plist>");
        // A look-up made before the aliases are loaded. It finds nothing and must not stand in the
        // way of the answer expected once they are installed.
        files->resolvePath("a.png");
        files->loadNameAliases("aliases.plist");
        EXPECT_EQ(files->resolvePath("a.png"), c.installed ? target : "a.png") << c.metadata;
    }
    // The last case installed nothing, so a missing alias file must leave "a.png" unresolved as
    // before.
    files->loadNameAliases("missing.plist");
    EXPECT_EQ(files->resolvePath("a.png"), "a.png");
}

TEST_F(FileUtilsTest, ResolveRelativeToAnotherFile)
{
    useGameSettings();
    std::string font = write("Data/kana.dat");
    // Only the folder of the second path is used. Data/kana_0.dat is never written, so the result
    // is a joined path and not the outcome of a search.
    EXPECT_EQ(files->resolveRelativeTo("kana_0.dat", files->resolvePath("kana.dat")), root + "Data/kana_0.dat");
    // A bare file name has no folder to lend, so the first name comes back alone.
    EXPECT_EQ(files->resolveRelativeTo("kana_0.dat", "kana.dat"), "kana_0.dat");
    engine::ValueMap aliases;
    aliases["kana_0.dat"] = engine::Value("kana_hd.dat");
    files->setNameAliases(aliases);
    // The alias is applied to the name before it is joined to the folder.
    EXPECT_EQ(files->resolveRelativeTo("kana_0.dat", font), root + "Data/kana_hd.dat");
}

TEST_F(FileUtilsTest, SharedFlag)
{
    EXPECT_TRUE(files->getSharedFlag());
    files->setSharedFlag(false);
    EXPECT_FALSE(files->getSharedFlag());
    files->setSharedFlag(true);
}

TEST_F(FileUtilsTest, ConcurrentLookUpsAgree)
{
    useGameSettings();
    std::vector<std::string> names, expected;
    // The files go round the four folders in turn, ten in each, so look-ups end at different
    // depths of the search.
    const char* folders[] = {"Texture/", "Sound/", "Data/", ""};
    for (int i = 0; i < 40; ++i) {
        names.push_back("f" + std::to_string(i) + ".dat");
        expected.push_back(write(folders[i % 4] + names.back()));
    }
    // Threads count errors here and the test checks the sum after joining them, so no expectation
    // runs inside a thread.
    std::atomic<int> wrong{0};
    std::atomic<bool> done{false};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round)
                for (size_t i = 0; i < names.size(); ++i) {
                    // The readers start 7 names apart, at 0, 7, 14 and 21, so they tend to ask for
                    // different names at the same moment.
                    size_t k = (i + static_cast<size_t>(t) * 7) % names.size();
                    if (files->resolvePath(names[k]) != expected[k])
                        ++wrong;
                }
        });
    }
    // Clearing the cache all the while makes the readers switch between cached answers and fresh
    // searches, which has them reading and filling the cache as it is emptied.
    std::thread clearer([&] {
        while (!done)
            files->clearPathCache();
    });
    for (std::thread& reader : readers)
        reader.join();
    // Set only after the readers are joined, so that clearing lasts as long as they run. It must
    // come before the join below, or the clearing loop would never end.
    done = true;
    clearer.join();
    EXPECT_EQ(wrong, 0);
}

// Four music threads read while the main thread resolves other names.
TEST_F(FileUtilsTest, ConcurrentReadsDecipherAlike)
{
    useGameSettings();
    std::vector<std::string> names, plain;
    for (int i = 0; i < 4; ++i) {
        names.push_back("bgm" + std::to_string(i) + ".dat");
        // Each file has its own letter and length (4096, 4113, 4130 and 4147 bytes), so a buffer
        // or size mixed up between threads shows. All but the first length also end partway
        // through the 8-byte key.
        plain.push_back(std::string(4096 + i * 17, static_cast<char>('a' + i)));
        write("Sound/" + names.back(), xorWithKey(plain.back()));
    }
    const std::string other = write("Texture/logo.dat");
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (size_t t = 0; t < names.size(); ++t)
        readers.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round) {
                if (toString(files->readFileAsData(names[t])) != plain[t])
                    ++wrong;
            }
        });
    // Runs on the main thread while the readers are at work, so path look-ups and deciphering
    // reads overlap.
    for (int round = 0; round < 200; ++round)
        if (files->resolvePath("logo.dat") != other)
            ++wrong;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong, 0);
}

/// Writes zip archives with minizip's writer for the member-read tests.
class ZipMemberTest : public FileUtilsTest {
protected:
    // Writes an archive with a single member below the root. `method` is deflate by default; 0
    // stores the bytes uncompressed.
    std::string makeArchive(const std::string& name, const std::string& member, const std::string& bytes,
                            int method = Z_DEFLATED)
    {
        std::string path = root + name;
        zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
        EXPECT_NE(zip, nullptr);
        zip_fileinfo info{};
        EXPECT_EQ(zipOpenNewFileInZip(zip, member.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                      Z_DEFAULT_COMPRESSION), ZIP_OK);
        EXPECT_EQ(zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())), ZIP_OK);
        zipCloseFileInZip(zip);
        // Closing writes the archive's central directory, without which a reader could not find
        // the member.
        zipClose(zip, nullptr);
        return path;
    }
    std::string readMember(const std::string& archive, const std::string& member, ssize_t* size)
    {
        unsigned char* bytes = files->readZipMember(archive, member, size);
        // The marker tells a null result from a member that is merely empty.
        std::string text = bytes ? std::string(reinterpret_cast<char*>(bytes), static_cast<size_t>(*size)) : "<null>";
        std::free(bytes);
        return text;
    }
};

TEST_F(ZipMemberTest, ReadsOneMember)
{
    // Repeated characters shrink well under deflate, so the size of 5000 checked below can only be
    // the unpacked one.
    std::string content(5000, 'z');
    std::string archive = makeArchive("a.zip", "dir/Member.txt", content);
    ssize_t size = -1;
    EXPECT_EQ(readMember(archive, "dir/Member.txt", &size), content);
    EXPECT_EQ(size, 5000);
}

TEST_F(ZipMemberTest, FailuresGiveNull)
{
    std::string archive = makeArchive("a.zip", "Member.txt", "hello");
    write("not.zip", "this is not an archive");
    struct Case {
        std::string archive;
        std::string member;
    };
    // The cases fail at different stages: the first two open a good archive but find no such
    // member, the last two have no archive to open.
    const Case cases[] = {
        {archive, "member.txt"},  // names compare case-sensitively
        {archive, "missing.txt"},
        {"", "Member.txt"},
        {root + "not.zip", "Member.txt"},
    };
    for (const Case& c : cases) {
        ssize_t size = -1;
        EXPECT_EQ(readMember(c.archive, c.member, &size), "<null>") << c.archive << " " << c.member;
        EXPECT_EQ(size, 0);
    }
}

TEST_F(ZipMemberTest, DamagedMemberFailsItsCrc)
{
    // Stored without compression, so the payload can be found and changed directly in the
    // archive's bytes.
    std::string archive = makeArchive("stored.zip", "m.txt", "payload-payload", 0);
    std::string bytes = readAll(archive);
    size_t at = bytes.find("payload-payload");
    ASSERT_NE(at, std::string::npos);
    // One byte changes and the length does not, so the archive's structure stays whole and only
    // the stored checksum disagrees with the content.
    bytes[at] = 'P';
    std::ofstream(archive, std::ios::binary | std::ios::trunc) << bytes;
    ssize_t size = -1;
    EXPECT_EQ(readMember(archive, "m.txt", &size), "<null>");
    EXPECT_EQ(size, 0);
}

/// Runs with the data folders pointed at a temporary home.
class WritablePathTest : public FileUtilsTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, as it makes the instance. The variables are saved before a
        // test can change them and restored before the base tear-down.
        FileUtilsTest::SetUp();
        saveVariable("HOME", _home);
        saveVariable("XDG_DATA_HOME", _dataHome);
    }
    void TearDown() override
    {
        restoreVariable("HOME", _home);
        restoreVariable("XDG_DATA_HOME", _dataHome);
        FileUtilsTest::TearDown();
    }
    // Null records that the variable was not set, which differs from being set to an empty value.
    // The text is copied because a later `setenv` may invalidate the pointer from `getenv`.
    static void saveVariable(const char* name, std::unique_ptr<std::string>& saved)
    {
        const char* value = std::getenv(name);
        saved = value ? std::make_unique<std::string>(value) : nullptr;
    }
    static void restoreVariable(const char* name, const std::unique_ptr<std::string>& saved)
    {
        if (saved)
            setenv(name, saved->c_str(), 1);
        else
            unsetenv(name);
    }
    testing_support::TempFolder home;

private:
    std::unique_ptr<std::string> _home, _dataHome;
};

TEST_F(WritablePathTest, UsesXdgDataHome)
{
    setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    std::string expected = home.path() + "/test_engine_platform/";
    EXPECT_EQ(files->getWritablePath(), expected);
    // Asking for the path also creates the folder, as nothing in the test does.
    EXPECT_TRUE(fs::is_directory(expected));
}

TEST_F(WritablePathTest, FallsBackToLocalShareBelowHome)
{
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", home.path().c_str(), 1);
    // The temporary home starts out empty, so .local, share and the last folder all have to be
    // created by the call.
    std::string expected = home.path() + "/.local/share/test_engine_platform/";
    EXPECT_EQ(files->getWritablePath(), expected);
    EXPECT_TRUE(fs::is_directory(expected));
}

TEST_F(WritablePathTest, FallsBackToTheExecutableFolderWhenTheFolderCannotBeMade)
{
    // The data home names a regular file, and no folder can be created below a file. This makes
    // the creation fail without depending on permissions.
    std::string blocker = home.write("file", "not a folder");
    setenv("XDG_DATA_HOME", blocker.c_str(), 1);
    // The link /proc/self/exe leads to the running program, so its resolved parent is the folder
    // the fallback must give.
    std::string expected = fs::canonical("/proc/self/exe").parent_path().string() + "/";
    EXPECT_EQ(files->getWritablePath(), expected);
}

} // namespace
