/*
 * Drives the save store through real files: values go in by the setters, reach the disk by save(),
 * and come back through a new store on the same path. The file is enciphered by XOR, so the
 * helpers apply the same cipher to plant saves and to read them. Many tests plant damaged,
 * missing, linked or blocking files, then compare the save, its `.bak` backup and the `.corrupt`
 * files set aside. Where a test needs a kill or a user without root's rights, that part runs in a
 * forked child, which reports back only through the disk and its exit status.
 */
#include "game/ExSaveData.h"

#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/posix/RegistryValue.h"
#include "game/AppDelegate.h"
#include "support/FileSteps.h"
#include "support/LogCapture.h"
#include "support/PlantedFifo.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <utility>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The fixture gives this key to the file layer and xorWithKey() uses it too, so planted files and
// the store's own agree. Its length must stay eight, the number xorWithKey() wraps at.
constexpr const char KEY[] = "Tk5Wq2Lz";
// The whole text of a store that startUp() has just filled. It is compared byte for byte, so a new
// field in the first staff's record, or another key order, has to be repeated here.
constexpr const char FIRST_FILE[] =
    R"({"MAGIC_DATA":[{"MAGIC_PARAM1":0,"MAGIC_PARAM2":0,"MAGIC_PARAM3":0,"MAGIC_PARAM4":0,"MAGIC_RANK":1,"MAGIC_TYPE":1}]})";

using Store = engine::RefPtr<ExSaveData>;

std::string xorWithKey(std::string bytes)
{
    // XOR with the same key undoes itself, so this one loop both enciphers and deciphers. The key
    // repeats by index: byte 9 is combined with KEY[1]. The length never changes, which the size
    // test below relies on.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ KEY[i % 8]);
    return bytes;
}

/// {"A":{"a":{"a":...1}}} with `depth` objects: the shape of an edited save
/// that once made the parser recurse until the stack ran out.
std::string nestedObjects(size_t depth)
{
    std::string text = R"({"A":)";
    // The outermost object is already open, so the loop adds depth - 1 more. For a depth of 3 the
    // result is {"A":{"a":{"a":1}}}, with three closing braces.
    for (size_t level = 1; level < depth; ++level)
        text += R"({"a":)";
    return text + "1" + std::string(depth, '}');
}

// Follows links, so a link whose target is gone counts as missing.
bool exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

// Looks at the entry itself and does not follow a link. A link to a regular file therefore gives
// false, which is how the tests tell a replaced link from one that was written through.
bool isRegularFile(const std::string& path)
{
    return std::filesystem::is_regular_file(std::filesystem::symlink_status(path));
}

// GoogleTest builds a new fixture for each test, so `folder` is never shared between them. The
// file layer is a single instance for the process, so SetUp gives it the extension and key every
// time.
class ExSaveDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        ASSERT_NE(files, nullptr);
        files->setAssetExtension(".dat");
        files->setAssetKey(KEY);
    }

    std::string path() const { return folder.file("save.dat"); }
    // Each call builds a new store from what lies on disk at that moment, so values set on an
    // earlier store show up only if it was saved.
    Store load() const { return Store::adopt(ExSaveData::createWithFile(path())); }

    /// Write `json` as the save file, enciphered as the game writes it.
    void writeSave(const std::string& json, const std::string& name = "save.dat") const
    {
        folder.write(name, xorWithKey(json));
    }

    /// The deciphered text of a file in the folder.
    std::string readSave(const std::string& name = "save.dat") const { return xorWithKey(folder.read(name)); }

    /// The names in the folder.
    std::set<std::string> names() const
    {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            found.insert(entry.path().filename().string());
        return found;
    }

    /// What the game does with the store at every start.
    static bool startUp(ExSaveData* store) { return AppDelegate::ensureFirstStaff(*store); }

    /// Run `check` in a child process as an ordinary user (root writes
    /// anywhere; permissions only bite for others): 0 when it held, 1 when not,
    /// 3 when the user could not be changed, -1 when the child did not exit.
    static int exitCodeAsOrdinaryUser(const std::function<bool()>& check)
    {
        // The child works on a copy of the memory, so only its exit code and its file changes
        // reach the parent. `check` must therefore judge by its return value; a failed EXPECT
        // inside it would be recorded in the child and lost.
        const pid_t child = fork();
        if (child == 0) {
            // The group is changed first, since a process that has given up root may no longer
            // change its group.
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                _exit(3);
            // _exit leaves at once, without running the exit handlers and static destructors
            // inherited from the test program, and keeps the child from going on with the
            // remaining tests.
            _exit(check() ? 0 : 1);
        }
        int status = 0;
        // The fork's result is tested before the wait: after a failed fork `child` is -1, and
        // waitpid(-1) would wait for any child at all.
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

    testing_support::TempFolder folder;
};

TEST_F(ExSaveDataTest, EmptyFolderGivesDefaultsAndStartUpWritesTheFirstStaff)
{
    Store store = load();
    EXPECT_EQ(store->getInt("EQUIP_MAGIC", 7), 7);
    EXPECT_EQ(store->getFloat("BGM_VOLUME", 1.0f), 1.0f);
    EXPECT_TRUE(store->getBool("NEW_FLAG", true));
    EXPECT_TRUE(store->getArray("STAGE_DATA").empty());
    EXPECT_FALSE(exists(path())) << "nothing is written before a save";

    ASSERT_TRUE(startUp(store.get()));
    EXPECT_EQ(readSave(), FIRST_FILE);
    EXPECT_NE(folder.read("save.dat"), FIRST_FILE) << "the file is enciphered";
    EXPECT_EQ(names(), std::set<std::string>{"save.dat"}) << "no temporary file is left";

    // The next start finds the staff and writes the same text again.
    Store again = load();
    // startUp() saves even when the staff is already there. The first save found no file to keep;
    // this one does, so a backup appears now.
    ASSERT_TRUE(startUp(again.get()));
    EXPECT_EQ(readSave(), FIRST_FILE);
    EXPECT_EQ(readSave("save.dat.bak"), FIRST_FILE) << "the previous file is kept";
}

TEST_F(ExSaveDataTest, EveryTypeRoundTripsThroughTheFile)
{
    {
        // The inner block ends this store's life before the next one is opened, so everything read
        // below has to come from the file.
        Store store = load();
        store->setInt("MAX", INT_MAX);
        store->setInt("MIN", INT_MIN);
        store->setFloat("SE_VOLUME", 0.3f);
        // Neither float has an exact short decimal form. Both must come back equal, not merely
        // close, so the text has to carry enough digits.
        store->setFloat("TINY", -1.5e-30f);
        store->setBool("YES", true);
        store->setBool("NO", false);
        ExSaveDataVector stages;
        // Index 2 of an empty vector creates three records, with 0 and 1 as padding. The next call
        // finds record 0 already there and only fills it; record 1 stays empty.
        ExSaveData::elementAt(stages, 2)->setInt("HIGH_SCORE", 1234);
        ExSaveData::elementAt(stages, 0)->setBool("CLEAR_FLAG", true);
        store->setArray("STAGE_DATA", stages);
        ASSERT_TRUE(store->save());
    }
    Store store = load();
    EXPECT_EQ(store->getInt("MAX", 0), INT_MAX);
    EXPECT_EQ(store->getInt("MIN", 0), INT_MIN);
    EXPECT_EQ(store->getFloat("SE_VOLUME", 1.0f), 0.3f);
    EXPECT_EQ(store->getFloat("TINY", 0.0f), -1.5e-30f);
    EXPECT_TRUE(store->getBool("YES", false));
    EXPECT_FALSE(store->getBool("NO", true));
    ExSaveDataVector stages = store->getArray("STAGE_DATA");
    ASSERT_EQ(stages.size(), 3u);
    EXPECT_TRUE(stages[0]->getBool("CLEAR_FLAG", false));
    EXPECT_EQ(stages[1]->getInt("HIGH_SCORE", -1), -1) << "a padding record holds nothing";
    EXPECT_EQ(stages[2]->getInt("HIGH_SCORE", 0), 1234);
    EXPECT_TRUE(stages[2]->getBool("NEW_FLAG", true)) << "a missing key reads as its default";
}

TEST_F(ExSaveDataTest, NumbersAreWrittenInTheCompactFormat)
{
    struct Case {
        const char* name;
        void (*set)(ExSaveData*);
        const char* text;
    };
    // A float is widened to double before it is written, so 0.1f shows its real value,
    // 0.10000000149011612, and not 0.1. Whole values lose their fraction: 1.0f is written as 1,
    // just as an int would be.
    const Case cases[] = {
        {"int", [](ExSaveData* s) { s->setInt("K", 100000); }, R"({"K":100000})"},
        {"negative int", [](ExSaveData* s) { s->setInt("K", -42); }, R"({"K":-42})"},
        {"half", [](ExSaveData* s) { s->setFloat("K", 0.5f); }, R"({"K":0.5})"},
        {"one", [](ExSaveData* s) { s->setFloat("K", 1.0f); }, R"({"K":1})"},
        {"zero", [](ExSaveData* s) { s->setFloat("K", 0.0f); }, R"({"K":0})"},
        {"0.1", [](ExSaveData* s) { s->setFloat("K", 0.1f); }, R"({"K":0.10000000149011612})"},
        {"0.3", [](ExSaveData* s) { s->setFloat("K", 0.3f); }, R"({"K":0.30000001192092896})"},
        {"huge", [](ExSaveData* s) { s->setFloat("K", 1e20f); }, R"({"K":1.0000000200408773e+20})"},
        {"bools", [](ExSaveData* s) { s->setBool("T", true); s->setBool("F", false); }, R"({"F":false,"T":true})"},
        {"byte order",
         [](ExSaveData* s) {
             // The keys are set in another order than the one expected. They come out sorted by
             // byte value, where capitals precede small letters, so `a` is last although it was
             // set second.
             s->setFloat("SE_VOLUME", 1.0f);
             s->setInt("a", 1);
             s->setArray("MAGIC_DATA", ExSaveDataVector());
             s->setInt("EQUIP_MAGIC", 0);
         },
         R"({"EQUIP_MAGIC":0,"MAGIC_DATA":[],"SE_VOLUME":1,"a":1})"},
    };
    for (const Case& c : cases) {
        Store store = Store::adopt(ExSaveData::createEmpty());
        c.set(store.get());
        EXPECT_EQ(store->serialize(), c.text) << c.name;
    }
}

TEST_F(ExSaveDataTest, SetReplacesAnExistingValueAndRefusesNonFiniteFloats)
{
    writeSave(R"({"EQUIP_MAGIC":3,"SE_VOLUME":0.5})");
    Store store = load();
    store->setInt("EQUIP_MAGIC", 4);
    // JSON can express neither NaN nor infinity, so written out they would make the whole save
    // unreadable. The setter ignores them and the earlier 0.5 stays.
    store->setFloat("SE_VOLUME", NAN);
    store->setFloat("SE_VOLUME", INFINITY);
    ASSERT_TRUE(store->save());
    EXPECT_EQ(readSave(), R"({"EQUIP_MAGIC":4,"SE_VOLUME":0.5})");
}

TEST_F(ExSaveDataTest, ElementAtPadsShortVectorsOnly)
{
    ExSaveDataVector records;
    // Asking for index 3 grows the empty vector to four records. The returned pointer is the one
    // the vector's own element holds, so the record is changed in place and needs no storing back
    // into the vector.
    ExSaveData* fourth = ExSaveData::elementAt(records, 3);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(fourth, records[3].get());
    EXPECT_EQ(fourth->serialize(), "{}");

    EXPECT_EQ(ExSaveData::elementAt(records, 1), records[1].get());
    EXPECT_EQ(records.size(), 4u);
}

TEST_F(ExSaveDataTest, RecordsAreCopiesUntilStoredBack)
{
    writeSave(FIRST_FILE);
    Store store = load();
    // getArray() hands out separate records, so a rank set on one does not reach the store until
    // setArray() puts the vector back. Code that leaves out that last step loses its change
    // without any error.
    ExSaveDataVector staffs = store->getArray("MAGIC_DATA");
    ASSERT_EQ(staffs.size(), 1u);
    staffs[0]->setInt("MAGIC_RANK", 5);
    EXPECT_EQ(store->getArray("MAGIC_DATA")[0]->getInt("MAGIC_RANK", 0), 1);

    store->setArray("MAGIC_DATA", staffs);
    EXPECT_EQ(store->getArray("MAGIC_DATA")[0]->getInt("MAGIC_RANK", 0), 5);
    EXPECT_FALSE(staffs[0]->save()) << "a record has no file of its own";
}

TEST_F(ExSaveDataTest, WrongTypesReadAsMissingAndNumbersAreClamped)
{
    // Every value here has the wrong type for one of the getters below, or lies outside the range
    // of an int or a float.
    writeSave(R"({"EQUIP_MAGIC":"0","MAGIC_DATA":{},"STAGE_DATA":[1,{"HIGH_SCORE":2.9}],)"
              R"("BIG":1e300,"SMALL":-1e300,"FLAG":1,"NEG":-2.7,"SE_VOLUME":true})");
    Store store = load();
    EXPECT_EQ(store->getInt("EQUIP_MAGIC", 7), 7);
    EXPECT_TRUE(store->getArray("MAGIC_DATA").empty());
    // 1e300 fits a double but neither an int nor a float. The getters clamp it to the type's
    // limit, because in C++ converting an out-of-range value to int is undefined.
    EXPECT_EQ(store->getInt("BIG", 0), INT_MAX);
    EXPECT_EQ(store->getInt("SMALL", 0), INT_MIN);
    EXPECT_EQ(store->getFloat("BIG", 0.0f), FLT_MAX);
    EXPECT_EQ(store->getFloat("SMALL", 0.0f), -FLT_MAX);
    EXPECT_EQ(store->getInt("NEG", 0), -2) << "truncated toward zero";
    // The flag is read with both defaults: one read alone could not tell a returned default from a
    // 1 converted to true.
    EXPECT_TRUE(store->getBool("FLAG", true)) << "a number is not a boolean";
    EXPECT_FALSE(store->getBool("FLAG", false));
    EXPECT_EQ(store->getFloat("SE_VOLUME", 0.25f), 0.25f);
    EXPECT_EQ(store->getArray("EQUIP_MAGIC").size(), 0u);

    ExSaveDataVector stages = store->getArray("STAGE_DATA");
    ASSERT_EQ(stages.size(), 2u) << "a non-object element keeps its index";
    EXPECT_EQ(stages[0]->serialize(), "{}");
    EXPECT_EQ(stages[1]->getInt("HIGH_SCORE", 0), 2);
}

TEST_F(ExSaveDataTest, DamagedFileIsSetAsideAndTheStoreStartsEmpty)
{
    struct Case {
        const char* name;
        // The cases encipher their own bytes, because two of them must not be enciphered: the
        // empty file and the one written without the key.
        std::string bytes;  // as they lie on disk
    };
    // The first two are valid JSON whose top level is not an object. The one without the key is a
    // good save in plain text, which deciphering turns into garbage. The two deep ones show that
    // arrays and objects both count towards the nesting limit.
    const Case cases[] = {
        {"top level array", xorWithKey("[1]")},
        {"top level number", xorWithKey("42")},
        {"number beyond double", xorWithKey(R"({"BIG":1e400})")},
        {"not JSON", xorWithKey("hello")},
        {"bytes after the object", xorWithKey(R"({"EQUIP_MAGIC":1} x)")},
        {"empty file", ""},
        {"written without the key", FIRST_FILE},
        {"nested too deep", xorWithKey(R"({"A":)" + std::string(200, '[') + std::string(200, ']') + "}")},
        {"objects nested too deep", xorWithKey(nestedObjects(50000))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own folder. In a shared one, the second damaged file would be set
        // aside as save.dat.corrupt.1 and the check for its bytes would look at the wrong file.
        testing_support::TempFolder caseFolder;
        const std::string file = caseFolder.write("save.dat", c.bytes);
        Store store = Store::adopt(ExSaveData::createWithFile(file));
        EXPECT_EQ(store->serialize(), "{}");
        EXPECT_FALSE(exists(file));
        EXPECT_EQ(caseFolder.read("save.dat.corrupt"), c.bytes) << "the damaged bytes are kept";

        store->setInt("EQUIP_MAGIC", 2);
        ASSERT_TRUE(store->save());
        EXPECT_EQ(xorWithKey(caseFolder.read("save.dat")), R"({"EQUIP_MAGIC":2})");
        EXPECT_EQ(caseFolder.read("save.dat.corrupt"), c.bytes) << "a save never overwrites it";
    }
}

TEST_F(ExSaveDataTest, ASaveNestedTooDeepGivesWayToTheBackupWithOneLine)
{
    writeSave(R"({"EQUIP_MAGIC":3})", "save.dat.bak");
    // A recursive parser would need a stack frame or more for each of these 50000 levels. The
    // depth has to be refused during reading, after which the store turns to the backup as it does
    // for other damage.
    writeSave(nestedObjects(50000));
    testing_support::LogCapture log;
    Store store = load();
    EXPECT_EQ(store->getInt("EQUIP_MAGIC", 0), 3) << "the backup's content is used";
    EXPECT_EQ(readSave("save.dat.corrupt"), nestedObjects(50000));
    EXPECT_EQ(log.count("nests too deep"), 1u);
    // Records of the game's own shape are well within the limit.
    writeSave(R"({"MAGIC_DATA":[{"MAGIC_RANK":2}],"STAGE_DATA":[{"CLEAR_FLAG":true}]})");
    EXPECT_EQ(load()->getArray("MAGIC_DATA").size(), 1u);
}

// A kill after a damaged save was set aside, before the next save commits,
// leaves the backup alone: that is still the player's progress.
TEST_F(ExSaveDataTest, AMissingSaveBesideAGoodBackupIsRestoredFromIt)
{
    const std::string progress = R"({"EQUIP_MAGIC":1,"MAGIC_DATA":[{"MAGIC_RANK":3},{"MAGIC_RANK":5}],)"
                                 R"("STAGE_DATA":[{"CLEAR_FLAG":true,"HIGH_SCORE":900}]})";
    writeSave(progress, "save.dat.bak");
    // The first start finds no save, takes the backup and logs it; startUp() then writes save.dat.
    // The second start reads that file and has nothing to report.
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        testing_support::LogCapture log;
        Store store = load();
        EXPECT_EQ(store->serialize(), progress);
        EXPECT_EQ(log.count("restored the store from " + path() + ".bak"), start == 1 ? 1u : 0u);
        EXPECT_EQ(log.count("ExSaveData"), start == 1 ? 1u : 0u) << "one line says so, none when all is well";
        ASSERT_TRUE(startUp(store.get()));
        EXPECT_EQ(readSave(), progress);
        EXPECT_EQ(readSave("save.dat.bak"), progress);
    }
    EXPECT_EQ(names(), (std::set<std::string>{"save.dat", "save.dat.bak"})) << "nothing is set aside";
}

TEST_F(ExSaveDataTest, AStoreOverWhatReadingAcceptsIsNotWritten)
{
    // Reading takes a save of up to 4 MiB; one a byte longer is refused.
    constexpr size_t READ_CAP = 4 * 1024 * 1024;
    // The opening brace and quote take 2 bytes and the ending `":1}` takes 4, so the key gets the
    // cap less 6: 2 + 4194298 + 4 = 4194304.
    const std::string atTheCap = R"({")" + std::string(READ_CAP - 6, 'k') + R"(":1})";
    ASSERT_EQ(atTheCap.size(), READ_CAP);
    writeSave(atTheCap);
    Store store = load();
    ASSERT_EQ(store->serialize(), atTheCap) << "a save at the cap is read";
    ASSERT_TRUE(store->save()) << "and written";
    const std::string written = folder.read("save.dat");

    // The new entry and its comma add 16 bytes to the text, which takes it over the cap. If save()
    // wrote it, the next start would refuse the file, so writing has to keep the same limit as
    // reading.
    store->setInt("EQUIP_MAGIC", 1);
    testing_support::LogCapture log;
    EXPECT_FALSE(store->save());
    EXPECT_EQ(log.count("save.dat"), 1u) << "the refusal is logged, once";
    EXPECT_EQ(folder.read("save.dat"), written) << "the old file stays";
    EXPECT_EQ(store->getInt("EQUIP_MAGIC", 0), 1) << "the data stay in memory";
    EXPECT_EQ(load()->serialize(), atTheCap) << "the next start reads the last save";
}

TEST_F(ExSaveDataTest, DamagedStartsInARowKeepEveryDamagedFile)
{
    const std::string damaged[] = {"first damage", "second damage", "third damage"};
    const std::string kept[] = {"save.dat.corrupt", "save.dat.corrupt.1", "save.dat.corrupt.2"};
    // Each round damages the save again. The file set aside takes the first free name: `.corrupt`,
    // then `.corrupt.1`, then `.corrupt.2`.
    for (size_t start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        folder.write("save.dat", damaged[start]);
        Store store = load();
        // No backup exists in any round: the damaged file has been moved away by the time save()
        // runs, so there is no previous save to keep, and the next start is empty again.
        EXPECT_EQ(store->serialize(), "{}");
        ASSERT_TRUE(store->save());
        for (size_t earlier = 0; earlier <= start; ++earlier)
            EXPECT_EQ(folder.read(kept[earlier]), damaged[earlier]) << "no damaged file replaces another";
    }
    EXPECT_FALSE(exists(path() + ".corrupt.3"));
}

TEST_F(ExSaveDataTest, OversizedOrFolderSaveIsSetAside)
{
    // A directory stands in the save's place. It is renamed whole, like a damaged file, which
    // frees the name.
    std::filesystem::create_directory(path());
    Store store = load();
    EXPECT_EQ(store->serialize(), "{}");
    EXPECT_TRUE(std::filesystem::is_directory(path() + ".corrupt"));
}

TEST_F(ExSaveDataTest, EveryTruncationOfARealSaveFallsBackToTheBackup)
{
    writeSave(R"({"EQUIP_MAGIC":1,"MAGIC_DATA":[{"MAGIC_RANK":3}]})", "save.dat.bak");
    const std::string backup = folder.read("save.dat.bak");
    writeSave(R"({"EQUIP_MAGIC":2,"MAGIC_DATA":[{"MAGIC_RANK":4}],"SE_VOLUME":0.30000001192092896})");
    const std::string latest = folder.read("save.dat");

    // Length 0 is the empty file, and the loop stops one byte short of the whole save. Every
    // shorter piece lacks the closing brace, so none of them can pass as valid JSON.
    for (size_t length = 0; length < latest.size(); ++length) {
        SCOPED_TRACE(length);
        folder.write("save.dat", latest.substr(0, length));
        folder.write("save.dat.bak", backup);
        Store store = load();
        EXPECT_EQ(store->getInt("EQUIP_MAGIC", 0), 1) << "the backup's content is used";
        EXPECT_EQ(folder.read("save.dat.corrupt"), latest.substr(0, length));
        ASSERT_TRUE(store->save());
        // Loading moved the damaged save away, so save() finds nothing to turn into a backup.
        // Otherwise the damaged bytes would replace the only good copy.
        EXPECT_EQ(folder.read("save.dat.bak"), backup) << "the backup survives the next save";
        EXPECT_EQ(folder.read("save.dat"), backup);
        // Damaged files are never replaced; the next round's must land under the same name.
        std::filesystem::remove(path() + ".corrupt");
    }
}

TEST_F(ExSaveDataTest, ADamagedBackupThatIsReadIsKeptAsideToo)
{
    writeSave("{", "save.dat");
    writeSave("[", "save.dat.bak");
    Store store = load();
    EXPECT_EQ(store->serialize(), "{}");
    EXPECT_EQ(readSave("save.dat.corrupt"), "{");
    EXPECT_EQ(readSave("save.dat.bak.corrupt"), "[");
    EXPECT_FALSE(exists(path() + ".bak"));
    // The first save finds no earlier file and makes no backup. The second keeps the save holding
    // 0, and the third keeps the one holding 1, which is why the backup ends at 1.
    for (int i = 0; i < 3; ++i) {
        store->setInt("EQUIP_MAGIC", i);
        ASSERT_TRUE(store->save());
    }
    EXPECT_EQ(readSave("save.dat.bak.corrupt"), "[") << "no save removes the damaged backup";
    EXPECT_EQ(readSave("save.dat.corrupt"), "{");
    EXPECT_EQ(readSave("save.dat.bak"), R"({"EQUIP_MAGIC":1})");
}

// A kill between a save's backup and its commit leaves the save and the
// backup two names of one file; the next save gives each its own again.
TEST_F(ExSaveDataTest, ASaveAndABackupThatAreOneFileAreParted)
{
    const std::string old = R"({"EQUIP_MAGIC":2})";
    writeSave(old);
    // Both names now lead to the same file, so writing into it in place would change the backup
    // along with the save. The new text must go to a file of its own that then takes over the
    // name.
    std::filesystem::create_hard_link(path(), path() + ".bak");
    testing_support::LogCapture log;
    Store store = load();
    store->setInt("EQUIP_MAGIC", 3);
    ASSERT_TRUE(store->save());
    EXPECT_EQ(readSave(), R"({"EQUIP_MAGIC":3})");
    EXPECT_EQ(readSave("save.dat.bak"), old);
    EXPECT_TRUE(isRegularFile(path()));
    EXPECT_TRUE(isRegularFile(path() + ".bak"));
    // equivalent() asks whether two paths lead to the same file on disk, which comparing their
    // contents could not settle.
    EXPECT_FALSE(std::filesystem::equivalent(path(), path() + ".bak"));
    EXPECT_EQ(names(), (std::set<std::string>{"save.dat", "save.dat.bak"})) << "no temporary file stays";
    EXPECT_TRUE(log.lines.empty()) << "nothing went wrong";

    store->setInt("EQUIP_MAGIC", 4);
    ASSERT_TRUE(store->save());
    EXPECT_EQ(readSave(), R"({"EQUIP_MAGIC":4})");
    EXPECT_EQ(readSave("save.dat.bak"), R"({"EQUIP_MAGIC":3})");
}

TEST_F(ExSaveDataTest, ABackupThatCannotBeKeptIsOneLineAndTheSaveGoesOn)
{
    writeSave(R"({"EQUIP_MAGIC":2})");
    // A file or link cannot be renamed over a directory, so the backup step fails while the save
    // itself can still be committed.
    std::filesystem::create_directory(path() + ".bak");
    Store store = load();
    store->setInt("EQUIP_MAGIC", 3);
    testing_support::LogCapture log;
    EXPECT_TRUE(store->save());
    EXPECT_EQ(readSave(), R"({"EQUIP_MAGIC":3})");
    EXPECT_EQ(names(), (std::set<std::string>{"save.dat", "save.dat.bak"})) << "no temporary file stays";
    ASSERT_EQ(log.lines.size(), 1u);
    const std::string& line = log.lines[0];
    // The start of the line and the source file's name are checked; the system's reason between
    // them is left open.
    EXPECT_EQ(line.rfind("AtomicFileWriter::replaceWithLink: cannot replace " + path() + ".bak: ", 0), 0u) << line;
    EXPECT_NE(line.find(" (AtomicFileWriter.cpp:"), std::string::npos) << line;
}

/// Something put in the save folder by someone else, or damaged there: what,
/// where, and what save lies beside it.
struct Planted {
    const char* name;
    const char* file;
    // The two special kinds would hang a careless reader: /dev/zero never ends, and opening a FIFO
    // for reading normally waits until someone opens it for writing.
    enum Kind { LINK_OUTSIDE, LINK_TO_DEV_ZERO, FIFO, DAMAGED } kind;
    /// Whether the store reads that file, and so refuses it.
    bool read;
    /// The save's text beside it; none when null.
    const char* save = nullptr;
};

// GoogleTest finds this function through the parameter's type. Without it, a failed case would
// print the struct's raw bytes instead of its name.
void PrintTo(const Planted& planted, std::ostream* out) { *out << planted.name; }

class ExSaveDataPlantedTest : public ExSaveDataTest, public ::testing::WithParamInterface<Planted> {};

TEST_P(ExSaveDataPlantedTest, IsRefusedAndTheGameWritesItsSaveAsARegularFile)
{
    const Planted& planted = GetParam();
    testing_support::TempFolder outside;
    // A save of someone else's, to be neither read nor overwritten.
    const std::string victim = outside.write("victim", xorWithKey(R"({"EQUIP_MAGIC":5})"));
    // The cases with a planted backup and a save of `{` need that damaged save: a good one would
    // be used, and the store would never look at the backup.
    if (planted.save)
        writeSave(planted.save);
    const std::string at = folder.file(planted.file);
    std::optional<testing_support::PlantedFifo> fifo;
    if (planted.kind == Planted::FIFO)
        fifo.emplace(at);
    else if (planted.kind == Planted::DAMAGED)
        writeSave("[", planted.file);
    else
        std::filesystem::create_symlink(planted.kind == Planted::LINK_OUTSIDE ? victim : "/dev/zero", at);
    // Only a FIFO can make a call wait for a partner, so calls go through its helper only when one
    // is planted. All three store operations use this wrapper, since each opens files.
    const auto runGuarded = [&](const std::function<void()>& call) {
        if (fifo)
            EXPECT_TRUE(fifo->returnsWithoutAPartner(call)) << "it waited on the FIFO";
        else
            call();
    };

    testing_support::LogCapture log;
    Store store;
    runGuarded([&] { store = load(); });
    ASSERT_TRUE(store);
    // The outside save holds 5, so reading 0, the default, shows that its content did not get in.
    EXPECT_EQ(store->getInt("EQUIP_MAGIC", 0), 0) << "nothing was read through the link";
    bool saved = false;
    runGuarded([&] { saved = startUp(store.get()); });
    EXPECT_TRUE(saved);

    EXPECT_TRUE(isRegularFile(path()));
    EXPECT_EQ(readSave(), FIRST_FILE);
    EXPECT_EQ(outside.read("victim"), xorWithKey(R"({"EQUIP_MAGIC":5})"));
    // A damaged file is reported as bad JSON, while a link, device or FIFO is refused for what it
    // is. The path in the text ties the line to the planted entry.
    const std::string refusal = planted.kind == Planted::DAMAGED ? at + " is not valid JSON" : "refused '" + at + "'";
    EXPECT_EQ(log.count(refusal), planted.read ? 1u : 0u);
    EXPECT_EQ(log.count("starting with an empty store"), planted.read ? 1u : 0u) << "the game starts afresh, and says so";
    // What was refused is kept aside as it is; what was never read stays where it was.
    const std::string keptAt = planted.read ? at + ".corrupt" : at;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(keptAt))) << keptAt;

    // The first save had no earlier file to keep, because the save was missing or had been set
    // aside. This second one finds a regular file and makes the first backup.
    runGuarded([&] { saved = store->save(); });
    EXPECT_TRUE(saved);
    EXPECT_TRUE(isRegularFile(path() + ".bak")) << "the next save keeps a backup of its own";
    EXPECT_EQ(readSave("save.dat.bak"), FIRST_FILE);
    EXPECT_EQ(outside.read("victim"), xorWithKey(R"({"EQUIP_MAGIC":5})"));
}

// The boolean tells whether the store reads the planted file; entries at `save.dat.tmp` are left
// untouched. A trailing `{` puts a damaged save beside the planted backup, and without it there is
// no save at all. The lambda turns each name into part of the test's name, so names must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExSaveDataPlantedTest,
    ::testing::Values(Planted{"LinkAtTheOldTemporaryName", "save.dat.tmp", Planted::LINK_OUTSIDE, false},
                      Planted{"DevZeroAtTheOldTemporaryName", "save.dat.tmp", Planted::LINK_TO_DEV_ZERO, false},
                      Planted{"FifoAtTheOldTemporaryName", "save.dat.tmp", Planted::FIFO, false},
                      Planted{"LinkAsTheSave", "save.dat", Planted::LINK_OUTSIDE, true},
                      Planted{"DevZeroAsTheSave", "save.dat", Planted::LINK_TO_DEV_ZERO, true},
                      Planted{"FifoAsTheSave", "save.dat", Planted::FIFO, true},
                      Planted{"LinkAsTheBackup", "save.dat.bak", Planted::LINK_OUTSIDE, true, "{"},
                      Planted{"FifoAsTheBackup", "save.dat.bak", Planted::FIFO, true, "{"},
                      // A missing save sends the store to its backup as a damaged one does.
                      Planted{"DamagedBackupBesideNoSave", "save.dat.bak", Planted::DAMAGED, true},
                      Planted{"LinkAsTheBackupBesideNoSave", "save.dat.bak", Planted::LINK_OUTSIDE, true},
                      Planted{"DevZeroAsTheBackupBesideNoSave", "save.dat.bak", Planted::LINK_TO_DEV_ZERO, true},
                      Planted{"FifoAsTheBackupBesideNoSave", "save.dat.bak", Planted::FIFO, true}),
    [](const ::testing::TestParamInfo<Planted>& info) { return std::string(info.param.name); });

TEST_F(ExSaveDataTest, KillDuringSaveAlwaysLeavesAReadableSave)
{
    {
        Store store = load();
        ASSERT_TRUE(startUp(store.get()));
    }
    // The fixed seed repeats the same delays in every run; where in a save each kill lands still
    // depends on the machine.
    std::mt19937 random(12345);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ExSaveData* store = ExSaveData::createWithFile(path());
            // The child saves without pause until it is killed, and leaves on its own only if a
            // save fails.
            for (int i = 0;; ++i) {
                store->setInt("EQUIP_MAGIC", i);
                if (!store->save())
                    _exit(2);
            }
        }
        // Waits up to 20 ms, so that over forty rounds the kills fall at different points of the
        // child's work, perhaps even before its first save.
        usleep(std::uniform_int_distribution<useconds_t>(0, 20000)(random));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // An end by signal shows that no save had failed before the kill; exit code 2 would mean
        // that one did.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child failed with " << WEXITSTATUS(status);

        Store store = load();
        // A half-written save would have been set aside under this name on loading. The staff
        // array, written before the first round and never changed by the child, must also still be
        // there.
        EXPECT_FALSE(exists(path() + ".corrupt"));
        EXPECT_EQ(store->getArray("MAGIC_DATA").size(), 1u);
    }
}

// A kill between any two steps of a save leaves the save and its backup each
// the old or the new file, never neither; the next start's clean-up takes
// what the stopped save left beside them.
TEST_F(ExSaveDataTest, ASaveStoppedBeforeAnyOfItsStepsKeepsASaveAndABackup)
{
    // Differs from the child's other exit codes, 0 for a finished save and 2 for a failed one, so
    // the parent can tell a planned stop from either.
    constexpr int STOPPED = 4;
    const std::string older = R"({"EQUIP_MAGIC":1})";
    const std::string old = R"({"EQUIP_MAGIC":2})";
    const std::string latest = R"({"EQUIP_MAGIC":3})";
    // (save, backup): before the save, with the backup replaced, after it.
    const std::set<std::pair<std::string, std::string>> moments = {{old, older}, {old, old}, {latest, old}};
    testing_support::TempFolder settings;
    // removeLeftovers() also cleans the settings, so they are pointed at an empty folder to keep
    // the user's own out of the test.
    engine::platform::setRegistryRoot(settings.path());
    int exitCode = STOPPED;
    // Every round stops one step later, until the save runs out of steps and the child exits with
    // 0. The bound of 20 ends the loop if that never happens, and the check after it then fails.
    for (int stopAt = 1; exitCode == STOPPED && stopAt < 20; ++stopAt) {
        SCOPED_TRACE(testing::Message() << "stopped before step " << stopAt);
        // A stop may leave both names on one file: each gets its own again.
        std::filesystem::remove(path());
        std::filesystem::remove(path() + ".bak");
        writeSave(old);
        writeSave(older, "save.dat.bak");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int step = 0;
            // The counter starts in the child, after the fork, so each round counts from one.
            // Leaving from inside the callback runs no destructors, so the disk stays as the steps
            // before it left it, much as after a kill.
            testing_support::FileSteps steps(folder.path() + "/", [&step, stopAt](const char*, const char*) {
                if (++step == stopAt)
                    _exit(STOPPED);
            });
            Store store = load();
            store->setInt("EQUIP_MAGIC", 3);
            _exit(store->save() ? 0 : 2);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        exitCode = WEXITSTATUS(status);
        ASSERT_TRUE(exitCode == STOPPED || exitCode == 0) << "the save failed with " << exitCode;

        // Compared before the clean-up, so that removing leftovers cannot be what makes the pair
        // right.
        EXPECT_EQ(moments.count({readSave(), readSave("save.dat.bak")}), 1u)
            << "save " << readSave() << ", backup " << readSave("save.dat.bak");
        AppDelegate::removeLeftovers(folder.path() + "/");
        EXPECT_EQ(names(), (std::set<std::string>{"save.dat", "save.dat.bak"})) << "no temporary file stays";
    }
    EXPECT_EQ(exitCode, 0) << "the save ran to its end";
    EXPECT_EQ(readSave(), latest);
    EXPECT_EQ(readSave("save.dat.bak"), old);
    engine::platform::setRegistryRoot("");
}

TEST_F(ExSaveDataTest, ReadOnlyFolderReportsFailureAndKeepsTheFile)
{
    writeSave(FIRST_FILE);
    // Without write permission on the folder nothing in it can be created or renamed, so the save
    // cannot put a new file in place. The old file itself stays readable.
    ASSERT_EQ(chmod(folder.path().c_str(), 0555), 0);
    const int code = exitCodeAsOrdinaryUser([this] {
        Store store = load();
        store->setInt("EQUIP_MAGIC", 9);
        const bool saved = store->save();
        // Both halves go into one result because the child can report only one: the save must
        // fail, and the new value must still be in memory.
        return !saved && store->getInt("EQUIP_MAGIC", 0) == 9;
    });
    chmod(folder.path().c_str(), 0700);
    EXPECT_EQ(code, 0) << "save reported success or lost the value in memory";
    EXPECT_EQ(readSave(), FIRST_FILE);
    EXPECT_EQ(names(), std::set<std::string>{"save.dat"}) << "no temporary file is left";
}

TEST_F(ExSaveDataTest, UnreadableFileThatCannotBeSetAsideIsNeverSavedOver)
{
    writeSave(FIRST_FILE);
    ASSERT_EQ(chmod(path().c_str(), 0), 0);
    // Both modes are needed. The file's stops reading, but renaming it depends on the folder's, so
    // only together do they leave a save that can be neither read nor set aside. Saving then would
    // destroy contents the store has never seen.
    ASSERT_EQ(chmod(folder.path().c_str(), 0555), 0);
    const int code = exitCodeAsOrdinaryUser([this] {
        Store store = load();
        store->setInt("EQUIP_MAGIC", 9);
        return store->hasUnreadableFile() && !store->save();
    });
    chmod(folder.path().c_str(), 0700);
    // The file's own permission comes back as well, since the check below has to read it.
    chmod(path().c_str(), 0600);
    EXPECT_EQ(code, 0) << "the store did not say so, or saved";
    EXPECT_EQ(readSave(), FIRST_FILE);

    // Where it can be set aside, a damaged file is no reason to stop.
    writeSave("{");
    // With the folder writable again the damaged file can be moved away, so the store may save
    // under that name and does not report it as unreadable.
    EXPECT_FALSE(load()->hasUnreadableFile());
    EXPECT_TRUE(exists(path() + ".corrupt"));
}

TEST(ExSaveDataInstanceTest, TheStoreLivesInTheWritableFolder)
{
    testing_support::TempFolder home;
    // Sends the user data folder to a temporary one before the store is asked for, so the save
    // below does not land in the real user's profile.
    testing_support::ScopedEnvironment dataHome("XDG_DATA_HOME", home.path());
    engine::FileUtils* files = engine::FileUtils::getInstance();
    ASSERT_NE(files, nullptr);
    ExSaveData* store = ExSaveData::getInstance();
    EXPECT_EQ(ExSaveData::getInstance(), store);
    store->setInt("EQUIP_MAGIC", 1);
    ASSERT_TRUE(store->save());
    EXPECT_TRUE(exists(files->getWritablePath() + "save.dat"));
    // rfind() with start 0 can match only at the beginning, so this checks that the writable path
    // begins with the temporary folder.
    EXPECT_EQ(files->getWritablePath().rfind(home.path(), 0), 0u);
}

} // namespace
