/*
 * Runs the stage validator as a child process on the shipped stage table and on small tables made
 * here, and checks its exit code and messages. Most cases start from plainStage(), change one
 * aspect of it, wrap it with tableOf() as stage 0 and hand the text to check(). That method writes
 * the table into the fixture's temporary folder, runs the tool and returns what it reported. One
 * test reads the shipped table directly instead, to look at its difficulty and its use of cell
 * codes.
 */
#include "AssetFiles.h"
#include "support/ChildProcess.h"
#include "support/StageJson.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <picojson.h>

#include <algorithm>
#include <functional>

using namespace asset_files;

namespace {

class StageTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // picojson::parse() returns its error message, so an empty string means success. The
        // object check after it is what lets stages() fetch the object without a test of its own.
        const std::string text = readAsset("Data", "stage.dat");
        ASSERT_EQ(picojson::parse(shipped, text), "") << "stage.dat is JSON";
        ASSERT_TRUE(shipped.is<picojson::object>());
    }

    // Run the validator on `tableText`; its exit code, its messages in `log`.
    int check(const std::string& tableText, std::string& log)
    {
        const std::string path = folder.write("table.json", tableText);
        testing_support::ChildProcess tool(toolPath("tools/stages/zv_stages"), {"--check", path}, {},
                                           folder.file("check.log"));
        // The log is read after the wait, once the tool has finished writing. Its text replaces
        // whatever `log` held before.
        const int code = tool.wait(30);
        log = folder.read("check.log");
        return code;
    }

    const picojson::object& stages() const { return shipped.get<picojson::object>(); }

    // A plain stage: a full 9 × 9 board of plain cells with one seal.
    static picojson::object plainStage() { return testing_support::plainStageJson(10, 5); }

    // picojson keeps numbers as doubles, hence the type of `code`.
    static void setCell(picojson::object& stage, int i, int j, double code)
    {
        testing_support::setStageCell(stage, i, j, picojson::value(code));
    }

    // The validator takes a whole table keyed by stage number, so a single stage has to be stored
    // under "0".
    static std::string tableOf(const picojson::object& stage)
    {
        picojson::object table;
        table["0"] = picojson::value(stage);
        return picojson::value(table).serialize();
    }

    picojson::value shipped;
    testing_support::TempFolder folder;
};

TEST_F(StageTableTest, ShippedTableIsAccepted)
{
    // The parsed table is serialized again, so the tool sees the same data but not the file's
    // exact text.
    std::string log;
    EXPECT_EQ(check(shipped.serialize(), log), 0) << log;
}

TEST_F(StageTableTest, ShippedTableHasACurveAndUsesEveryCellKind)
{
    ASSERT_GE(stages().size(), 20u);
    int codesSeen[5] = {};
    for (size_t i = 0; i < stages().size(); ++i) {
        // Stages are looked up by number because the map sorts its keys as text, with "10" before
        // "2". A gap in the numbers makes at() throw, which fails the test.
        const picojson::value& stage = stages().at(std::to_string(i));
        EXPECT_FALSE(stage.get("name").get<std::string>().empty());
        // Each code serves as an index into five counters, so it must lie in 0 to 4. The bad-stage
        // cases below show the validator refusing a 5.
        for (const picojson::value& row : stage.get("data").get<picojson::array>())
            for (const picojson::value& code : row.get<picojson::array>())
                ++codesSeen[static_cast<int>(code.get<double>())];
    }
    for (int code = 0; code < 5; ++code)
        EXPECT_GT(codesSeen[code], 0) << "cell code " << code << " is used by some stage";

    // The first stage has the fewest kinds, and some later one has more.
    const double firstKinds = stages().at("0").get("num").get<double>();
    // Starting at the first stage's own count means that the last check passes only if a later
    // stage has strictly more.
    double mostKinds = firstKinds;
    for (size_t i = 1; i < stages().size(); ++i) {
        const double kinds = stages().at(std::to_string(i)).get("num").get<double>();
        EXPECT_GE(kinds, firstKinds) << "stage " << i;
        mostKinds = std::max(mostKinds, kinds);
    }
    EXPECT_GT(mostKinds, firstKinds) << "later stages have more kinds";
}

TEST_F(StageTableTest, GoodEdgeCasesAreAccepted)
{
    // These sit just inside the limits that the refused cases cross: 3 and 10 kinds pass where 2
    // and 11 fail, and 1 move passes where 0 fails. In the ice case, code 3 fills the corner (0,
    // 0), code 0 removes one of its two neighbours and code 4 puts a net on the other.
    const struct {
        const char* what;
        std::function<void(picojson::object&)> change;
    } cases[] = {
        {"ice whose only neighbour holds a net", [](picojson::object& s) {
             setCell(s, 0, 0, 3); setCell(s, 1, 0, 0); setCell(s, 0, 1, 4); }},
        {"ice next to a seal", [](picojson::object& s) { setCell(s, 4, 5, 3); }},
        {"three kinds and one move", [](picojson::object& s) { s["num"] = picojson::value(3.0); s["move"] = picojson::value(1.0); }},
        {"as many kinds as piece frames", [](picojson::object& s) { s["num"] = picojson::value(10.0); }},
    };
    for (const auto& c : cases) {
        // Each case changes a fresh stage, so no change carries over to the next one.
        picojson::object stage = plainStage();
        c.change(stage);
        std::string log;
        EXPECT_EQ(check(tableOf(stage), log), 0) << c.what << ": " << log;
    }
}

TEST_F(StageTableTest, EachKindOfBadStageIsRefused)
{
    // Each message is a fragment to find in the log. For ice with only ice around, the corner
    // cells (8, 8), (7, 8) and (8, 7) are ice and the cells bordering that group are missing, so
    // the group touches nothing but itself.
    const struct {
        const char* what;
        std::function<void(picojson::object&)> change;
        const char* message;
    } cases[] = {
        {"no seal", [](picojson::object& s) { setCell(s, 4, 4, 1); }, "no seal"},
        {"two kinds", [](picojson::object& s) { s["num"] = picojson::value(2.0); }, "num must be"},
        {"more kinds than piece frames", [](picojson::object& s) { s["num"] = picojson::value(11.0); }, "num must be"},
        {"no moves", [](picojson::object& s) { s["move"] = picojson::value(0.0); }, "move must be"},
        {"moves as text", [](picojson::object& s) { s["move"] = picojson::value(std::string("20")); }, "move must be"},
        {"ice with only missing cells around", [](picojson::object& s) {
             setCell(s, 0, 0, 3); setCell(s, 1, 0, 0); setCell(s, 0, 1, 0); }, "ice at (0, 0)"},
        {"ice with only ice around", [](picojson::object& s) {
             setCell(s, 8, 8, 3); setCell(s, 7, 8, 3); setCell(s, 8, 7, 3); setCell(s, 6, 8, 0); setCell(s, 7, 7, 0);
             setCell(s, 8, 6, 0); }, "ice at (8, 8)"},
        {"no name", [](picojson::object& s) { s.erase("name"); }, "no name"},
        {"eight rows", [](picojson::object& s) { s["data"].get<picojson::array>().pop_back(); }, "9 rows of 9"},
        {"a row of ten", [](picojson::object& s) {
             s["data"].get<picojson::array>()[3].get<picojson::array>().emplace_back(1.0); }, "9 rows of 9"},
        {"an unknown cell code", [](picojson::object& s) { setCell(s, 2, 2, 5); }, "9 rows of 9"},
        {"no data", [](picojson::object& s) { s.erase("data"); }, "9 rows of 9"},
    };
    for (const auto& c : cases) {
        picojson::object stage = plainStage();
        c.change(stage);
        std::string log;
        // The exact code 1 tells a refusal from a tool that ended in another way, and the message
        // shows that the stage was refused for the intended reason.
        EXPECT_EQ(check(tableOf(stage), log), 1) << c.what;
        EXPECT_NE(log.find(c.message), std::string::npos) << c.what << ": " << log;
    }
}

TEST_F(StageTableTest, BadTablesAreRefused)
{
    // The stage itself is valid, so in the cases that use it only the table around it is wrong.
    // Keys must be the plain numbers from 0 without a gap: "0" and "2" lack stage 1, and "00" does
    // not count as "0".
    const std::string good = picojson::value(plainStage()).serialize();
    const struct {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"a gap in the stage numbers", "{\"0\":" + good + ",\"2\":" + good + "}", "stage 1 is missing"},
        {"a key with a leading zero", "{\"00\":" + good + "}", "stage 0 is missing"},
        {"no stages", "{}", "no stages"},
        {"an array", "[" + good + "]", "not a JSON object"},
        {"a stage that is no object", "{\"0\":5}", "not an object"},
        {"broken JSON", "{\"0\":", "not JSON"},
    };
    for (const auto& c : cases) {
        std::string log;
        EXPECT_EQ(check(c.text, log), 1) << c.what;
        EXPECT_NE(log.find(c.message), std::string::npos) << c.what << ": " << log;
    }
}

} // namespace
