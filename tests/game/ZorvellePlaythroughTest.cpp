// A player's whole first session with the real binary: the splash, the
// title, the quest list, the first stage played to its clear by reading the
// board off the screen and dragging pieces, the new staff, the quest list
// with the next stage, the title, and quitting; then the save it leaves.

#include "PlayerPathFixture.h"

#include "game/puzzle/StageTable.h"

#include <picojson.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

using testing_support::BoardOutcome;
using testing_support::WindowImage;

constexpr int FIRST_STAGE = 0;

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ZorvellePlaythroughTest : public testing_support::PlayerPathFixture {
protected:
    void SetUp() override
    {
        PlayerPathFixture::SetUp();
        ASSERT_TRUE(stages.initWithText(readFile(std::string(ZV_BINARY_DIR) + "/assets-plain/stage.json")));
        ASSERT_TRUE(stages.getStage(FIRST_STAGE, stage));
    }

    StageTable stages;
    StageData stage;
};

TEST_F(ZorvellePlaythroughTest, FromTheSplashThroughAClearedFirstStageBackToTheTitleAndOut)
{
    ASSERT_TRUE(startToQuestList());
    ASSERT_TRUE(chooseStage(0));
    ASSERT_TRUE(waitForPlay());
    // The picture of the play screen that the README shows.
    EXPECT_TRUE(window->grab().writePng(std::string(ZV_BINARY_DIR) + "/play-screen.png"));

    ASSERT_EQ(playStage(stage), BoardOutcome::ended) << session.log();

    // The new staff's dialog; OK leads to the quest list, which now offers the
    // second stage above the cleared first.
    ASSERT_TRUE(waitForScreen("staff-dialog", [this](const WindowImage& image) { return showsStaffDialog(image); }));
    ASSERT_TRUE(window->click(STAFF_OK_X, STAFF_OK_Y));
    ASSERT_TRUE(waitForScreen("quest-list-after-the-clear", [this](const WindowImage& image) {
        return showsMark(image, "mark_new.png", 0) && showsMark(image, "mark_clear.png", 1);
    }));
    ASSERT_TRUE(window->key("BackSpace"));
    ASSERT_TRUE(waitForScreen("title-again", [this](const WindowImage& image) { return showsTitle(image); }));
    ASSERT_TRUE(window->key("BackSpace"));
    ASSERT_EQ(session.waitForExit(), 0) << session.log();

    // The save: the stage cleared with a high score and no longer new, the
    // first staff as it was and a second one in the generator's ranges.
    const picojson::value save = parsedSave();
    ASSERT_TRUE(save.is<picojson::object>());
    const picojson::object& root = save.get<picojson::object>();
    EXPECT_EQ(root.size(), 2u) << save.serialize();
    const picojson::array& stagesSaved = root.at("STAGE_DATA").get<picojson::array>();
    ASSERT_EQ(stagesSaved.size(), 1u) << save.serialize();
    const picojson::object& cleared = stagesSaved[0].get<picojson::object>();
    EXPECT_TRUE(cleared.at("CLEAR_FLAG").get<bool>());
    EXPECT_FALSE(cleared.at("NEW_FLAG").get<bool>());
    EXPECT_GT(cleared.at("HIGH_SCORE").get<double>(), 0);
    const picojson::array& staffs = root.at("MAGIC_DATA").get<picojson::array>();
    ASSERT_EQ(staffs.size(), 2u) << save.serialize();
    EXPECT_EQ(staffs[0].serialize(), FIRST_STAFF);
    expectGeneratedStaff(staffs[1]);
}

} // namespace
