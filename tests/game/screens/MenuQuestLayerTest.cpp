/*
 * Checks which stages the menu lists, the progress figure, what a cell shows, and the path from a
 * touched stage through the question to the play scene or back to the menu. Two inputs decide the
 * list: a stage table in a temporary folder that is searched before the built one, and the stage
 * records in the process-wide store. Both must be in place before show() creates the layer. The
 * saved list offset and its reset flag are static and outlive a layer, so they are cleared around
 * each test. Dialogs and the shade change over time, so tests run frames between touches.
 */
#include "game/screens/MenuQuestLayer.h"

#include "MenuScreenFixture.h"

#include "engine/core/LayerColor.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/nodes/TransitionFade.h"
#include "engine/text/FontFNT.h"
#include "engine/text/Label.h"
#include "engine/widgets/Scale9Sprite.h"
#include "engine/widgets/TableView.h"
#include "engine/widgets/TableViewCell.h"
#include "game/screens/ModalShade.h"
#include "game/screens/PlayScene.h"
#include "game/ui/Dialog.h"
#include "game/ui/ExMenu.h"
#include "game/ui/ExTableView.h"
#include "support/GameSession.h"
#include "support/LogCapture.h"
#include "support/StageJson.h"
#include "support/TempFolder.h"

#include <picojson.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using engine::Point;

class MenuQuestLayerTest : public screens_testing::MenuScreenFixture {
protected:
    void SetUp() override
    {
        // The base comes first because it provides the scene and the store that the rest of the
        // set-up and the tests use.
        MenuScreenFixture::SetUp();
        MenuQuestLayer::savedListOffset.reset();
        MenuQuestLayer::resetListOffset = false;
        // With ten stages each cleared one adds exactly 10% to the progress figure.
        writeStages(10);
        // Something for the shade to disable, like the main menu's buttons.
        menu = ExMenu::createWithArray({});
        ASSERT_NE(menu, nullptr);
        scene->addChild(menu);
    }

    void TearDown() override
    {
        // The static members would otherwise carry this test's scroll position into whatever runs
        // next in the same process.
        MenuQuestLayer::savedListOffset.reset();
        MenuQuestLayer::resetListOffset = false;
        MenuScreenFixture::TearDown();
    }

    /// A stage table of `count` playable stages named "s0", "s1", ..., searched before the built one.
    void writeStages(int count, const std::function<void(picojson::object&)>& change = {})
    {
        // The table is an object keyed by the stage number as text, \"0\", \"1\" and so on, not an
        // array.
        picojson::object table;
        for (int k = 0; k < count; ++k) {
            picojson::object stage = testing_support::plainStageJson(20, 5);
            stage["name"] = picojson::value("s" + std::to_string(k));
            table[std::to_string(k)] = picojson::value(stage);
        }
        // The change runs on the finished table just before it is written, so a test can spoil one
        // entry and keep the others playable.
        if (change)
            change(table);
        stages.write("stage.dat", testing_support::GameSession::encipher(picojson::value(table).serialize()));
        engine::FileUtils* files = engine::FileUtils::getInstance();
        std::vector<std::string> paths = files->getSearchPaths();
        // Tests call this again after SetUp to replace the table. The check keeps the folder from
        // being put in front a second time.
        if (paths.empty() || paths.front() != stages.path() + "/")
            paths.insert(paths.begin(), stages.path() + "/");
        files->setSearchPaths(paths);
    }

    /// Stage records: the first `cleared` stages cleared (not new), the rest as given.
    static void storeStages(int cleared, const std::vector<std::pair<bool, bool>>& clearAndNew = {})
    {
        ExSaveDataVector records;
        for (int k = 0; k < cleared; ++k) {
            ExSaveData* record = ExSaveData::elementAt(records, static_cast<unsigned>(k));
            record->setBool("CLEAR_FLAG", true);
            record->setBool("NEW_FLAG", false);
            record->setInt("HIGH_SCORE", 1000 * (k + 1));
        }
        for (size_t k = 0; k < clearAndNew.size(); ++k) {
            ExSaveData* record = ExSaveData::elementAt(records, static_cast<unsigned>(k));
            record->setBool("CLEAR_FLAG", clearAndNew[k].first);
            record->setBool("NEW_FLAG", clearAndNew[k].second);
        }
        // The new array takes the place of the old records, so the cases of one test do not add
        // up. A stage without a record counts as not cleared.
        store()->setArray("STAGE_DATA", records);
    }

    MenuQuestLayer* show() { return layer = showLayer<MenuQuestLayer>(); }

    engine::extension::TableView* table() const { return layer->getList()->getTable(); }

    /// The text of the layer's own label (the progress figure).
    std::string progress() const
    {
        // Only direct children are searched, so the labels inside the list's cells are never taken
        // for the progress figure.
        for (engine::Node* child : layer->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child))
                return label->getString();
        return "";
    }

    /// Black layers over the menu: the modal shade, while it lasts.
    size_t shades() const { return sceneChildren<engine::LayerColor>().size(); }

    // The search paths point into this folder, so it is a member and lasts for the whole test, not
    // just for the call that writes the table.
    testing_support::TempFolder stages;
    MenuQuestLayer* layer = nullptr;
    ExMenu* menu = nullptr;
};

TEST_F(MenuQuestLayerTest, ListsEveryClearedStageAndTheNextOneWithTheClearedShare)
{
    // The list holds the cleared stages plus one, but no more than the table has: 3 cleared list
    // 4, while 10 cleared list 10 and not 11.
    const struct {
        int cleared;
        int listed;
        const char* progress;
    } cases[] = {{0, 1, "0%"}, {3, 4, "30%"}, {10, 10, "100%"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cleared);
        storeStages(c.cleared);
        ASSERT_NE(show(), nullptr);
        EXPECT_EQ(layer->getClearedCount(), c.cleared);
        EXPECT_EQ(layer->getList()->getCellCount(), c.listed);
        EXPECT_EQ(progress(), c.progress);
        // Bottom-up: each shown stage sits above the one before it.
        for (int k = 1; k < c.listed; ++k) {
            // The table has no cell for a stage outside its view, so only pairs with both cells
            // present are compared.
            if (table()->cellAtIndex(k - 1) && table()->cellAtIndex(k)) {
                EXPECT_GT(table()->cellAtIndex(k)->getPosition().y, table()->cellAtIndex(k - 1)->getPosition().y);
            }
        }
        layer->removeFromParent();
    }
}

TEST_F(MenuQuestLayerTest, AFontPageRefusedToEveryLabelIsLoggedOnce)
{
    // The game's font description beside an empty page, both found before the built ones.
    const std::string builtFont = std::string(ZV_BINARY_DIR) + "/assets/Texture/kana.dat";
    std::ifstream font(builtFont, std::ios::binary);
    stages.write("kana.dat", std::string(std::istreambuf_iterator<char>(font), std::istreambuf_iterator<char>()));
    const std::string page = stages.write("kana_0.dat", "");
    // Font data already loaded would hide the empty page, so the cache is emptied before the layer
    // is made. It is emptied again at the end so that later tests load the built font.
    engine::FontFNT::purgeCachedData();
    // Three cleared stages list four, so several labels ask for the same font page and a refusal
    // logged per label would show up as extra lines.
    storeStages(3);
    testing_support::LogCapture log;
    ASSERT_NE(show(), nullptr) << "the screen stands without its texts";
    EXPECT_EQ(log.count("refused '" + page + "': it is empty"), 1u) << "the refusal, naming the page and why";
    EXPECT_EQ(log.lines.size(), 1u) << "no label repeats it";
    engine::FontFNT::purgeCachedData();
}

TEST_F(MenuQuestLayerTest, ProgressRoundsDownAndTheClearedCountIsNotAnIndex)
{
    writeStages(3);
    // Stages 0 and 2 are cleared: 2 of 3 is 66.7%, shown as 66%. The list length follows from the
    // count, 2 + 1 = 3, although the uncleared stage 1 lies between them.
    storeStages(0, {{true, false}, {false, false}, {true, false}});
    ASSERT_NE(show(), nullptr);
    EXPECT_EQ(progress(), "66%");
    EXPECT_EQ(layer->getList()->getCellCount(), 3);
}

TEST_F(MenuQuestLayerTest, ACellShowsNameHighScoreAndTheNewMarkOverTheClearMark)
{
    // Stage 0 is only cleared, stage 1 is neither, and stage 2 is both cleared and new, which
    // shows that the new mark wins.
    storeStages(0, {{true, false}, {false, false}, {true, true}, {false, true}});
    ASSERT_NE(show(), nullptr);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    const struct {
        int index;
        const char* mark; ///< null: no mark
    } cases[] = {{0, "mark_clear.png"}, {1, nullptr}, {2, "mark_new.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        engine::extension::TableViewCell* cell = layer->stageCell(table(), c.index);
        ASSERT_NE(cell, nullptr);
        // Asking again for a cell that is on show must return that same cell.
        EXPECT_EQ(layer->stageCell(table(), c.index), cell) << "a shown cell is made again";
        std::vector<std::string> texts;
        engine::Sprite* mark = nullptr;
        for (engine::Node* child : cell->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child))
                texts.push_back(label->getString());
            else if (auto* sprite = dynamic_cast<engine::Sprite*>(child))
                mark = sprite;
        }
        EXPECT_EQ(texts, (std::vector<std::string>{"s" + std::to_string(c.index), "ハイスコア"}));
        // The mark's sprite exists in every case; a stage without a mark has it hidden, not left
        // out.
        ASSERT_NE(mark, nullptr);
        if (c.mark) {
            EXPECT_TRUE(mark->isVisible());
            // A sprite does not tell its frame's name here, so the mark is recognised by its
            // rectangle in the sprite sheet.
            EXPECT_TRUE(mark->getTextureRect().isNearlyEqual(frames->getSpriteFrameByName(c.mark)->getRect()));
        } else {
            EXPECT_FALSE(mark->isVisible());
        }
    }
    // Stage 3 lies beyond the listed stages (2 cleared: 3 listed).
    EXPECT_EQ(layer->getList()->getCellCount(), 3);
}

TEST_F(MenuQuestLayerTest, TheListEndsBeforeTheFirstStageTheRulesRefuse)
{
    // Two kinds of bad data are compared. Stage 2 loses its only seal and ends the list, whereas
    // stage 1 has a number for a name and stays listed with an empty one.
    writeStages(5, [](picojson::object& table) {
        picojson::object& stage = table["2"].get<picojson::object>();
        testing_support::setStageCell(stage, 4, 4, picojson::value(1.0)); // its only seal
        table["1"].get<picojson::object>()["name"] = picojson::value(7.0);
    });
    storeStages(5);
    testing_support::LogCapture log;
    ASSERT_NE(show(), nullptr);
    // All five stages are recorded as cleared, yet 3 and 4 are cut off along with 2, because the
    // list stops at the first refused stage and does not skip it.
    EXPECT_EQ(layer->getStageNames(), (std::vector<std::string>{"s0", ""}));
    EXPECT_EQ(layer->getList()->getCellCount(), 2);
    EXPECT_EQ(progress(), "100%");
    EXPECT_TRUE(log.contains("MenuQuestLayer: the list ends before stage 2"));
}

TEST_F(MenuQuestLayerTest, WithoutAStageTableTheListIsEmpty)
{
    // The empty file is found before the built table and hides it. With no stages there is no
    // share to work out, so the figure is a dash and not a percentage.
    stages.write("stage.dat", "");
    ASSERT_NE(show(), nullptr);
    EXPECT_EQ(layer->getList()->getCellCount(), 0);
    EXPECT_EQ(progress(), "-");
}

TEST_F(MenuQuestLayerTest, TheOffsetOfTheLastTouchIsRestoredAndAFirstClearResetsIt)
{
    storeStages(10);
    ASSERT_NE(show(), nullptr);
    const Point start = table()->getContentOffset();
    const Point scrolled(start.x, start.y + 150);
    layer->getList()->setContentOffset(scrolled);
    // The touch is what stores the offset, so the list has to be scrolled before it.
    layer->onStageTouched(table(), 3);
    ASSERT_TRUE(MenuQuestLayer::savedListOffset.has_value());
    EXPECT_EQ(*MenuQuestLayer::savedListOffset, scrolled);
    layer->removeFromParent();
    // The question is a child of the scene, so removing the layer leaves it behind. sceneChildren
    // returns its own vector, which makes removal inside the loop possible.
    for (Dialog* dialog : sceneChildren<Dialog>())
        dialog->removeFromParent();

    ASSERT_NE(show(), nullptr);
    EXPECT_EQ(table()->getContentOffset(), scrolled);
    layer->removeFromParent();

    // The flag is read when the next layer is shown. It must win over the saved offset, be cleared
    // once used, and leave the starting offset as the saved one.
    MenuQuestLayer::resetListOffset = true;
    ASSERT_NE(show(), nullptr);
    EXPECT_EQ(table()->getContentOffset(), start);
    EXPECT_FALSE(MenuQuestLayer::resetListOffset);
    EXPECT_EQ(*MenuQuestLayer::savedListOffset, start);
}

TEST_F(MenuQuestLayerTest, CancellingTheQuestionFadesTheShadeAndFreesTheMenus)
{
    ASSERT_NE(show(), nullptr);
    layer->onStageTouched(table(), 0);
    EXPECT_FALSE(menu->isEnabled());
    ASSERT_EQ(shades(), 1u);
    ASSERT_EQ(sceneChildren<Dialog>().size(), 1u);
    advance(0.3);
    EXPECT_EQ(sceneChildren<engine::LayerColor>()[0]->getOpacity(), 128);
    EXPECT_EQ(sceneChildren<Dialog>()[0]->getText()->getString(),
              "s0 を\nプレイしますか？");
    tap(Point(5, 5)); // outside the dialog: its cancel
    // The menus work again at once, while the shade is still fading; only the shade's removal has
    // to wait.
    EXPECT_TRUE(menu->isEnabled());
    advance(0.2);
    EXPECT_EQ(shades(), 1u) << "the shade fades for 0.25 s";
    // After 0.2 s the 0.25 s fade is still running; after 0.4 s in all it is over and the shade is
    // gone.
    advance(0.2);
    EXPECT_EQ(shades(), 0u);
    EXPECT_TRUE(sceneChildren<Dialog>().empty());
    EXPECT_TRUE(MenuQuestLayer::savedListOffset.has_value());
}

TEST_F(MenuQuestLayerTest, MoreThanFiftyStaffsStartNoStageAndDismissingTheMessageFreesTheMenus)
{
    const struct {
        const char* how;
        bool ok; ///< its OK button, else a touch outside
    } cases[] = {{"OK", true}, {"a touch outside", false}};
    // 51 is the first count over the limit of 50. One layer serves both cases, so the second also
    // shows that a stage can be touched again after the message is dismissed.
    storeStaffs(51, 0);
    ASSERT_NE(show(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        layer->onStageTouched(table(), 0);
        advance(0.3);
        Dialog* question = sceneChildren<Dialog>().at(0);
        tapDialogOk(question);
        advance(0.3);
        ASSERT_EQ(sceneChildren<Dialog>().size(), 1u) << "the message replaces the question";
        Dialog* message = sceneChildren<Dialog>()[0];
        EXPECT_NE(message, question);
        EXPECT_EQ(message->getText()->getString(), "まほうのつえが おおすぎです\n50こまでへらしてください");
        EXPECT_FLOAT_EQ(message->getText()->getScale(), 0.75f);
        EXPECT_EQ(message->getMenu()->getChildrenCount(), 1u) << "OK only";
        EXPECT_FALSE(menu->isEnabled());
        EXPECT_EQ(shades(), 1u);
        // The one button sits in the middle of the window.
        tap(c.ok ? message->getWindow()->convertToWorldSpace(Point(250 * 0.5f, 150 * 0.25f)) : Point(5, 5));
        advance(0.5);
        EXPECT_TRUE(menu->isEnabled());
        EXPECT_EQ(shades(), 0u);
        EXPECT_TRUE(sceneChildren<Dialog>().empty());
        EXPECT_EQ(director->getRunningScene(), scene);
    }
}

TEST_F(MenuQuestLayerTest, FiftyStaffsStartTheStageThroughAFade)
{
    // 50 is the largest count that still lets a stage start.
    storeStaffs(50, 0);
    ASSERT_NE(show(), nullptr);
    layer->onStageTouched(table(), 0);
    advance(0.3);
    tapDialogOk(sceneChildren<Dialog>().at(0));
    // Two frames are enough for the fade to become the running scene and too few for it to end;
    // the 0.6 s below let it finish and hand over to the play scene.
    frames(2);
    EXPECT_NE(dynamic_cast<engine::TransitionFade*>(director->getRunningScene()), nullptr);
    advance(0.6);
    ASSERT_NE(director->getRunningScene(), nullptr);
    ASSERT_EQ(director->getRunningScene()->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<PlayScene*>(director->getRunningScene()->getChildren().at(0)), nullptr);
}

TEST_F(MenuQuestLayerTest, AStageThatFailsToStartClosesTheShadeAndTheMenuStays)
{
    ASSERT_NE(show(), nullptr);
    testing_support::LogCapture log;
    // startStage is static and is given the open shade, so it has to close it itself on failure.
    // Stage -1 is in no table, which forces that path without a dialog.
    MenuQuestLayer::startStage(ModalShade::open(scene), -1);
    EXPECT_TRUE(log.contains("MenuQuestLayer::startStage: stage -1 cannot be started"));
    EXPECT_TRUE(menu->isEnabled());
    advance(0.3);
    EXPECT_EQ(shades(), 0u);
    // A scene change would show within these frames, so the menu's scene still running means that
    // none was started.
    frames(2);
    EXPECT_EQ(director->getRunningScene(), scene);
}

} // namespace
