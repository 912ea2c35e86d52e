/*
 * Drives the staff menu layer in the running test window and checks its nodes, its answers to
 * touches and what it saves. A test either fills the process-wide store or keeps the fixture's
 * single staff, then calls show(), which puts a new layer in the scene and waits until it has slid
 * in. The helpers read the layer through the `layer` member, so they are valid only after show().
 * Expected results are often checked twice, in the layer and in the save file read back from disk,
 * because the store in memory alone would not prove a save.
 */
#include "game/screens/MenuEquipLayer.h"

#include "MenuScreenFixture.h"

#include "engine/core/LayerColor.h"
#include "engine/text/Label.h"
#include "engine/widgets/Scale9Sprite.h"
#include "engine/widgets/TableView.h"
#include "engine/widgets/TableViewCell.h"
#include "game/screens/StaffCard.h"
#include "game/ui/Dialog.h"
#include "game/ui/ExMenu.h"
#include "game/ui/ExMenuItem.h"
#include "game/ui/ExTableView.h"
#include "support/PlayedSounds.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

// What keeps a staff's name and its "Lv." text clearly apart: the least gap
// between them and the room left inside the window's right edge, in points.
constexpr float CLEAR_GAP = 10.0f;
constexpr float WINDOW_MARGIN = 20.0f;

using engine::Color3B;
using engine::Point;

const Color3B WHITE(255, 255, 255);
const Color3B RED(255, 128, 128);
const Color3B EQUIPPED(255, 255, 128);

class MenuEquipLayerTest : public screens_testing::MenuScreenFixture {
protected:
    MenuEquipLayer* show() { return layer = showLayer<MenuEquipLayer>(); }

    engine::extension::TableView* table() const { return layer->getList()->getTable(); }

    /// The window of the shown cell `index` (its first child).
    engine::Node* cellWindow(int index) const
    {
        engine::extension::TableViewCell* cell = table()->cellAtIndex(index);
        // A cell that is not shown and a cell without children both give null, so tests assert the
        // result before they read a colour from it.
        return cell && !cell->getChildren().empty() ? cell->getChildren().at(0) : nullptr;
    }

    /// The rank of the staff equipped in the save file, as a fresh store reads it.
    static int savedEquippedRank(int* staffCount = nullptr)
    {
        engine::RefPtr<ExSaveData> saved = readSaveFile();
        ExSaveDataVector staffs = saved->getArray("MAGIC_DATA");
        // The count is written before the index is checked, so it is valid even when the rank
        // comes back as -1.
        if (staffCount)
            *staffCount = static_cast<int>(staffs.size());
        const int index = saved->getInt("EQUIP_MAGIC", -1);
        // An index that is missing or out of range gives -1, and so does an equipped staff without
        // a stored rank. The staff count tells these cases apart from an empty list.
        if (index < 0 || index >= static_cast<int>(staffs.size()))
            return -1;
        return staffs[static_cast<size_t>(index)]->getInt("MAGIC_RANK", -1);
    }

    /// The detail card's texts in order: name, rank, bonus lines.
    std::vector<std::string> details() const
    {
        std::vector<std::string> texts;
        // Without a detail card the list stays empty, and the tests' at() then throws instead of
        // reading past the end.
        if (layer->getDetailCard())
            for (engine::Node* child : layer->getDetailCard()->getChildren())
                if (auto* label = dynamic_cast<engine::Label*>(child))
                    texts.push_back(label->getString());
        return texts;
    }

    Dialog* dialog() const
    {
        const std::vector<Dialog*> dialogs = sceneChildren<Dialog>();
        return dialogs.empty() ? nullptr : dialogs[0];
    }

    /// Press the throw-away button, then the question's OK.
    void throwAwayThroughTheDialog()
    {
        engine::Director* director = engine::Director::getInstance();
        // The button is found from the top left of the visible area: 30 to the right and 14 down,
        // which is 306 above the origin when the visible height is 320.
        tap(director->getVisibleOrigin() + Point(30, director->getVisibleSize().height - 14));
        // The OK point is worked out from where the dialog's window stands at that moment, so the
        // dialog gets time to open first.
        advance(0.3);
        tapDialogOk(dialog());
        advance(0.5);
    }

    MenuEquipLayer* layer = nullptr;
};

TEST_F(MenuEquipLayerTest, TheCounterIsRedAboveFiftyAndThrowingOneAwayMakesItWhite)
{
    // Index 20 holds rank 21. When it goes, the staff of rank 22 moves down from index 21 to index
    // 20 and becomes the equipped one.
    storeStaffs(51, 20);
    ASSERT_NE(show(), nullptr);
    EXPECT_EQ(layer->getCounter()->getString(), "51/50");
    EXPECT_EQ(layer->getCounter()->getColor(), RED);
    throwAwayThroughTheDialog();
    EXPECT_EQ(layer->getCounter()->getString(), "50/50");
    EXPECT_EQ(layer->getCounter()->getColor(), WHITE);
    EXPECT_EQ(dialog(), nullptr);
    int count = 0;
    EXPECT_EQ(savedEquippedRank(&count), 22) << "the staff that took its place";
    EXPECT_EQ(count, 50);
}

TEST_F(MenuEquipLayerTest, ThrowingAwayEquipsTheStaffInItsPlaceOrTheNewLast)
{
    // The equipped index stays where it is unless it falls off the end. With 5 staffs and index 2,
    // the old index 3 (rank 4) moves into place; with index 4, only 0 to 3 remain, so it drops to
    // 3, again rank 4.
    const struct {
        int staffs;
        int equipped;
        int newIndex;
        int newRank; ///< ranks are index + 1 before the throw
    } cases[] = {{5, 0, 0, 2}, {5, 2, 2, 4}, {5, 4, 3, 4}, {2, 1, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.staffs << " staffs, " << c.equipped << " equipped");
        storeStaffs(c.staffs, c.equipped);
        ASSERT_NE(show(), nullptr);
        layer->dumpStaff();
        EXPECT_EQ(layer->getStaffCount(), c.staffs - 1);
        EXPECT_EQ(layer->getEquippedIndex(), c.newIndex);
        EXPECT_EQ(layer->getList()->getCellCount(), c.staffs - 1);
        EXPECT_EQ(details().at(1), "Lv." + std::to_string(c.newRank));
        int count = 0;
        EXPECT_EQ(savedEquippedRank(&count), c.newRank);
        EXPECT_EQ(count, c.staffs - 1);
        // The scene holds a layer until it is removed, so without this the next case would run
        // with the old layer still in the scene.
        layer->removeFromParent();
    }
}

TEST_F(MenuEquipLayerTest, TheLastStaffIsKeptAndTheQuestionOnlyCloses)
{
    ASSERT_NE(show(), nullptr);
    {
        // Both sounds are named so that the one-element match also rules out the activate sound.
        // The object ends with this block, before the dialog's own touches.
        testing_support::PlayedSounds sounds({"se_unselect.dat", "se_activate.dat"});
        ASSERT_TRUE(sounds.isReady());
        layer->dumpStaff();
        EXPECT_THAT(sounds.names(), testing::ElementsAre("se_unselect.dat"));
    }
    throwAwayThroughTheDialog();
    EXPECT_EQ(layer->getStaffCount(), 1);
    int count = 0;
    EXPECT_EQ(savedEquippedRank(&count), -1) << "the fixture's staff has no rank";
    EXPECT_EQ(count, 1);
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(MenuEquipLayerTest, TheQuestionNamesTheEquippedStaffAndCancelKeepsIt)
{
    storeStaffs(3, 1);
    ASSERT_NE(show(), nullptr);
    layer->confirmDump();
    advance(0.3);
    ASSERT_NE(dialog(), nullptr);
    // Staff 1: type 2 (storm), rank 2.
    EXPECT_EQ(dialog()->getText()->getString(), "あらしのつえ Lv.2\nをすてますか？");
    // The screen's corner lies outside the dialog's window, and a touch there counts as cancel.
    tap(Point(2, 2));
    advance(0.5);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(layer->getStaffCount(), 3);
}

TEST_F(MenuEquipLayerTest, TouchingAStaffEquipsItSavesAndTintsItsWindow)
{
    storeStaffs(3, 0);
    ASSERT_NE(show(), nullptr);
    ASSERT_NE(cellWindow(0), nullptr);
    ASSERT_NE(cellWindow(2), nullptr);
    EXPECT_EQ(cellWindow(0)->getColor(), EQUIPPED);
    // The point is given in the cell's own coordinates and converted, so the touch lands on the
    // cell wherever the list has placed it. Index 2 has type 1 + 2 % 3 = 3 and rank 3, which the
    // checks below expect.
    tap(table()->cellAtIndex(2)->convertToWorldSpace(Point(125, 28)));
    EXPECT_EQ(layer->getEquippedIndex(), 2);
    EXPECT_EQ(savedEquippedRank(), 3);
    // cellWindow looks the cell up again after the touch, so these checks do not depend on the
    // list keeping the same cell objects.
    EXPECT_EQ(cellWindow(2)->getColor(), EQUIPPED);
    EXPECT_EQ(cellWindow(0)->getColor(), WHITE);
    EXPECT_EQ(details().at(0), "ほのおのつえ");
}

TEST_F(MenuEquipLayerTest, TheDetailsShowOneLinePerBonusAndNoneForAPlainStaff)
{
    ExSaveDataVector staffs;
    ExSaveData* plain = ExSaveData::elementAt(staffs, 0);
    plain->setInt("MAGIC_TYPE", 9); // no such type: shown as thunder, as the board plays it
    ExSaveData* rich = ExSaveData::elementAt(staffs, 1);
    rich->setInt("MAGIC_TYPE", 1);
    rich->setInt("MAGIC_PARAM2", 3);
    rich->setInt("MAGIC_PARAM4", 2);
    store()->setArray("MAGIC_DATA", staffs);
    ASSERT_NE(show(), nullptr);
    // The plain staff has no stored rank and is shown as level 1. Its bonus label is still there,
    // but with an empty text.
    EXPECT_EQ(details(), (std::vector<std::string>{"いかづちのつえ", "Lv.1", ""}));
    layer->showStaff(false, 1);
    // Each bonus that is set adds a line with its own line break, in parameter order: 3 from
    // MAGIC_PARAM2, then 2 from MAGIC_PARAM4.
    EXPECT_EQ(details().at(2), "こうどうかいすう\t +3 \nはじめからジェム2こついか \n");
    layer->showStaff(false, 2); // beyond the list
    EXPECT_EQ(layer->getEquippedIndex(), 1);
}

TEST_F(MenuEquipLayerTest, AnEquippedIndexOutsideTheListIsClampedAndThatStaffIsThrownAway)
{
    const struct {
        int stored;
        int shown;
    } cases[] = {{99, 3}, {-1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        storeStaffs(4, c.stored);
        ASSERT_NE(show(), nullptr);
        EXPECT_EQ(layer->getEquippedIndex(), c.shown);
        EXPECT_EQ(details().at(1), "Lv." + std::to_string(c.shown + 1));
        // storeStaffs does not call save(), so the clamped index can only be in the file if the
        // layer saved it. The default of -5 matches no expected index, so a missing key fails too.
        EXPECT_EQ(readSaveFile()->getInt("EQUIP_MAGIC", -5), c.shown) << "opening the menu equips it";
        layer->dumpStaff();
        ExSaveDataVector left = readSaveFile()->getArray("MAGIC_DATA");
        ASSERT_EQ(left.size(), 3u);
        // Three staffs left and none with the shown rank means that exactly the clamped staff
        // went: for 99 that is index 3, rank 4.
        for (const auto& staff : left)
            EXPECT_NE(staff->getInt("MAGIC_RANK", 0), c.shown + 1);
        layer->removeFromParent();
    }
}

// The list's cells keep the name and the rank apart as the details do, for
// the longest name with the generator's largest rank and with any rank a save holds.
TEST_F(MenuEquipLayerTest, EveryCellKeepsItsNameAndRankApart)
{
    const int ranks[] = {1, 41, 100, 2147483647};
    ExSaveDataVector staffs;
    for (unsigned k = 0; k < std::size(ranks); ++k) {
        ExSaveData* staff = ExSaveData::elementAt(staffs, k);
        staff->setInt("MAGIC_TYPE", 1); // いかづちのつえ, the longest name
        staff->setInt("MAGIC_RANK", ranks[k]);
    }
    store()->setArray("MAGIC_DATA", staffs);
    ASSERT_NE(show(), nullptr);
    for (unsigned k = 0; k < std::size(ranks); ++k) {
        SCOPED_TRACE(ranks[k]);
        engine::extension::TableViewCell* cell = table()->cellAtIndex(static_cast<int>(k));
        ASSERT_NE(cell, nullptr);
        std::vector<engine::Label*> labels;
        for (engine::Node* child : cell->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child))
                labels.push_back(label);
        // The name is taken as the first label and the rank as the second, so the count is checked
        // before they are indexed.
        ASSERT_EQ(labels.size(), 2u);
        ASSERT_EQ(labels[1]->getString(), "Lv." + std::to_string(ranks[k]));
        const engine::Rect name = labels[0]->getBoundingBox();
        const engine::Rect rank = labels[1]->getBoundingBox();
        // The 0.01 allows for float rounding. With a window 250 wide and a margin of 20, the rank
        // must end at 230 or before.
        EXPECT_GE(rank.getLeft() - name.getRight(), CLEAR_GAP - 0.01f);
        EXPECT_LE(rank.getRight(), 250.0f - WINDOW_MARGIN + 0.01f);
        if (ranks[k] < 100) {
            EXPECT_EQ(labels[1]->getPosition(), Point(200, 20)) << "clear where the list puts it";
        }
    }
}

} // namespace
