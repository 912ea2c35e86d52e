/*
 * Shows the stages on offer as a scrolling list and leads from a touched cell to the play scene.
 * init loads names and save records first, then builds a list whose callbacks come back to
 * stageCell for drawing and onStageTouched for input. A touch opens a ModalShade with a question,
 * and its OK action runs startStage, which replaces the scene. A row's index serves as the stage
 * number in the names, the records and PlayScene, so the three must stay aligned. The scroll
 * position is static and so outlives the layer.
 */
#include "game/screens/MenuQuestLayer.h"

#include "engine/base/Color3B.h"
#include "engine/base/CreateWith.h"
#include "engine/base/Fail.h"
#include "engine/base/Log.h"
#include "engine/base/StringFormat.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/TransitionFade.h"
#include "engine/text/Label.h"
#include "engine/widgets/Scale9Sprite.h"
#include "engine/widgets/TableView.h"
#include "engine/widgets/TableViewCell.h"
#include "game/GameHelpers.h"
#include "game/SoundManager.h"
#include "game/puzzle/StageTable.h"
#include "game/screens/MenuLayout.h"
#include "game/screens/ModalShade.h"
#include "game/screens/PlayScene.h"
#include "game/screens/VisibleArea.h"
#include "game/ui/Dialog.h"
#include "game/ui/ExNumber.h"
#include "game/ui/ExTableView.h"

#include <algorithm>

namespace {

// " を\nプレイしますか？" in code page 932.
constexpr const char PLAY_QUESTION[] = " \x82\xf0\n\x83v\x83\x8c\x83" "C\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81H";
// "ハイスコア" in code page 932.
constexpr const char HIGH_SCORE_CAPTION[] = "\x83n\x83" "C\x83X\x83R\x83" "A";
// "まほうのつえが おおすぎです\n%dこまでへらしてください" in code page 932.
constexpr const char TOO_MANY_STAFFS[] =
    "\x82\xdc\x82\xd9\x82\xa4\x82\xcc\x82\xc2\x82\xa6\x82\xaa \x82\xa8\x82\xa8\x82\xb7\x82\xac\x82\xc5\x82\xb7\n"
    "%d\x82\xb1\x82\xdc\x82\xc5\x82\xd6\x82\xe7\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2";
constexpr float TRANSITION_SECONDS = 0.5f;
constexpr int HIGH_SCORE_DIGITS = 8;

/// The mark of a stage record: "mark_new.png" wins over "mark_clear.png"; "" for none.
const char* markFrame(const ExSaveData& record)
{
    // A record without NEW_FLAG counts as new. Once that flag is false CLEAR_FLAG decides, and a
    // missing CLEAR_FLAG means no mark.
    if (record.getBool("NEW_FLAG", true))
        return "mark_new.png";
    return record.getBool("CLEAR_FLAG", false) ? "mark_clear.png" : "";
}

} // namespace

MenuQuestLayer* MenuQuestLayer::create()
{
    return engine::createWith("MenuQuestLayer::create", new MenuQuestLayer(),
                              [](MenuQuestLayer* layer) { return layer->init(); });
}

bool MenuQuestLayer::init()
{
    if (!engine::Layer::init())
        return false;
    setBaseState(engine::Point(0, 0));
    readStages();

    // One stage beyond the cleared count is offered, as far as the table goes: 3 cleared of 10
    // lists 4, and 10 of 10 lists min(11, 10) = 10. With no stage read the result is 0.
    const int listed = std::min(_cleared + 1, static_cast<int>(_names.size()));
    const VisibleArea area;
    // The row count and the cells both depend on what readStages filled in, so it has to run
    // before the list is built.
    _list = makeMenuList(
        area.height(), listed,
        [this](engine::extension::TableView* table, int index) { return stageCell(table, index); },
        [this](engine::extension::TableView* table, int index) { onStageTouched(table, index); });
    if (!_list)
        return false;
    restoreListOffset();
    addChild(_list);

    addKanaLabel(this, progressText(), engine::Point(1, 0), area.at(60, 6));
    slideInFromLeft(this);
    return true;
}

void MenuQuestLayer::readStages()
{
    StageTable table;
    // Without the table the names stay empty, so the list gets no rows and progressText gives a
    // dash.
    if (!table.initWithFile("stage.dat"))
        return;
    _records = ExSaveData::getInstance()->getArray("STAGE_DATA");
    const int count = table.getStageCount();
    for (int index = 0; index < count; ++index) {
        StageData stage;
        if (!table.getStage(index, stage)) {
            // A stage the board would refuse must not be offered.
            engine::log("MenuQuestLayer: the list ends before stage %d", index);
            // Stopping rather than skipping keeps position i in _names equal to stage i, which the
            // cells, the records and startStage rely on.
            break;
        }
        _names.push_back(stage.name);
        if (ExSaveData::elementAt(_records, static_cast<unsigned>(index))->getBool("CLEAR_FLAG", false))
            ++_cleared;
    }
}

void MenuQuestLayer::restoreListOffset()
{
    // Nothing has scrolled the new table yet, so its present offset is its own starting one.
    // Storing it replaces the old saved offset, and clearing the flag makes this happen once per
    // request.
    if (resetListOffset) {
        savedListOffset = _list->getTable()->getContentOffset();
        resetListOffset = false;
    }
    // With nothing saved, the table keeps its starting offset.
    if (savedListOffset)
        _list->setContentOffset(*savedListOffset);
}

std::string MenuQuestLayer::progressText() const
{
    if (_names.empty())
        return "-";
    // Integer division rounds down: 29 of 30 gives 2900 / 30 = 96, and 100 appears only when every
    // stage read is cleared.
    return engine::formatString("%d%%", _cleared * 100 / static_cast<int>(_names.size()));
}

engine::extension::TableViewCell* MenuQuestLayer::stageCell(engine::extension::TableView* table, int index)
{
    if (engine::extension::TableViewCell* shown = table->cellAtIndex(index))
        return shown;
    if (index < 0 || index >= static_cast<int>(_names.size()))
        return nullptr;
    const ExSaveData& record = *ExSaveData::elementAt(_records, static_cast<unsigned>(index));
    auto* cell = engine::extension::TableViewCell::create();
    if (auto* window = makeWindow(engine::Size(250, 48))) {
        // This is the centre of a 250 by 56 cell. The window is 48 high, which leaves 8 of the
        // cell's height as a gap between rows.
        window->setPosition(engine::Point(125, 28));
        cell->addChild(window);
    }
    addKanaLabel(cell, _names[static_cast<size_t>(index)], engine::Point(0, 0), engine::Point(20, 20), 0.75f);
    if (engine::Label* caption =
            addKanaLabel(cell, ansiToUtf8(HIGH_SCORE_CAPTION), engine::Point(0, 0), engine::Point(140, 10), 0.5f))
        caption->setColor(engine::Color3B(255, 255, 128));
    if (ExNumber* score = ExNumber::create(HIGH_SCORE_DIGITS)) {
        score->setBaseEnabled(false);
        score->setScale(0.75f);
        // Anchored by its right edge, the score ends at x = 240 whatever its width.
        score->setAnchorPoint(engine::Point(1, 0));
        score->setPosition(engine::Point(240, 10));
        score->setValue(record.getInt("HIGH_SCORE", 0));
        cell->addChild(score);
    }
    engine::Sprite* mark = engine::Sprite::create();
    if (*markFrame(record))
        setSpriteFrameByName(mark, markFrame(record));
    else
        mark->setVisible(false);
    mark->setScale(0.75f);
    mark->setPosition(engine::Point(218, 36));
    cell->addChild(mark);
    return cell;
}

void MenuQuestLayer::onStageTouched(engine::extension::TableView* table, int index)
{
    if (index < 0 || index >= static_cast<int>(_names.size()))
        return;
    SoundManager::getInstance()->playSe("se_activate.dat", 1.0f, 0.0f, 1.0f);
    // The parent is shaded, not this layer, so menus that sit beside the layer are disabled as
    // well.
    std::shared_ptr<ModalShade> shade = ModalShade::open(getParent());
    if (!shade)
        return;
    // The OK action captures the index and not the layer, which works because startStage is
    // static.
    shade->showDialog(
        engine::formatString("%s%s", _names[static_cast<size_t>(index)].c_str(), ansiToUtf8(PLAY_QUESTION).c_str()),
        Dialog::OK_CANCEL, 1.0f, [shade, index] { startStage(shade, index); }, [shade] { shade->closeModalDialog(); });
    // Saved before the player answers, so a cancelled question updates the offset too.
    savedListOffset = table->getContentOffset();
}

void MenuQuestLayer::startStage(const std::shared_ptr<ModalShade>& shade, int index)
{
    const size_t staffs = ExSaveData::getInstance()->getArray("MAGIC_DATA").size();
    // Holding exactly 50 passes; 51 brings up the message.
    if (staffs > static_cast<size_t>(STAFF_LIMIT)) {
        // The message stands over the shade that is already open, and both of its actions close
        // that shade, so either one gives the menus back.
        auto close = [shade] { shade->closeModalDialog(); };
        // The number is put in while the text is still in code page 932. Second bytes there start
        // at 0x40, so none of them can be mistaken for a percent sign.
        shade->showDialog(ansiToUtf8(engine::formatString(TOO_MANY_STAFFS, STAFF_LIMIT).c_str()), Dialog::OK_ONLY,
                          0.75f, close, close);
        return;
    }
    engine::Node* play = PlayScene::create(index);
    // A missing play screen and a missing scene both end as a null scene, so one check covers
    // both.
    engine::Scene* scene = play ? engine::Scene::create() : nullptr;
    if (!scene) {
        shade->closeModalDialog();
        ENGINE_FAIL_VOID("stage %d cannot be started", index);
    }
    scene->addChild(play);
    // The shade and the disabled menus stay: the whole menu goes with the fade.
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(TRANSITION_SECONDS, scene, engine::Color3B(0, 0, 0)));
}
