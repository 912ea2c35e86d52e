#pragma once
/// The quest mode of the main menu: the stages the player may play, bottom
/// up, each with its name, high score and a mark for new or cleared stages,
/// and the share of cleared stages. Touching a stage asks whether to play it;
/// with more than 50 staffs held a message asks to throw some away first.
///
/// Only stages that can be played are listed: the list ends before the first
/// stage that the stage rules refuse. The list's scroll position is kept for
/// the whole process (`savedListOffset`) and restored by the next list.
///
/// Usage:
/// \code
/// scene->addChildWithZOrder(MenuQuestLayer::create(), 5);  // slides in from the left
/// MenuQuestLayer::resetListOffset = true;  // the play screen, after a first clear
/// \endcode

#include "engine/base/Point.h"
#include "engine/core/Layer.h"
#include "game/ExSaveData.h"
#include "game/ui/ExProtocol.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class ExTableView;
class ModalShade;

namespace engine::extension {
class TableView;
class TableViewCell;
} // namespace engine::extension

class MenuQuestLayer : public engine::Layer, public ExProtocol {
public:
    /// The most staffs a player may hold and still start a stage.
    static constexpr int STAFF_LIMIT = 50;

    /// The list's content offset when a stage was last touched; none before.
    inline static std::optional<engine::Point> savedListOffset;
    /// Set after a stage's first clear: the next list starts at its own
    /// starting offset (the newest stage) and keeps that as the saved offset.
    inline static bool resetListOffset = false;

    /// A new autoreleased quest list; null (logged) when it cannot be built.
    static MenuQuestLayer* create();

    /// The cell of stage `index`: the one shown already, else a new one.
    engine::extension::TableViewCell* stageCell(engine::extension::TableView* table, int index);

    /// Ask whether to play stage `index` over a modal shade; the list's
    /// offset is saved.
    void onStageTouched(engine::extension::TableView* table, int index);

    /// The confirmation's OK: the play screen of stage `index` through a
    /// 0.5 s fade, or with more than 50 staffs a message over `shade`. A
    /// stage that fails to start closes the shade and the menu stays.
    static void startStage(const std::shared_ptr<ModalShade>& shade, int index);

    /// The list; null when the layer has none.
    ExTableView* getList() const { return _list; }
    /// The stages found in the table, in order, up to the first unplayable one.
    const std::vector<std::string>& getStageNames() const { return _names; }
    int getClearedCount() const { return _cleared; }

protected:
    MenuQuestLayer() = default;

    [[nodiscard]] bool init() override;

private:
    /// Names from "stage.dat" and the cleared count from the save.
    void readStages();
    /// Restore the saved offset, or replace it after a first clear.
    void restoreListOffset();
    /// "%d%%" of the cleared stages; "-" when there is no stage at all.
    std::string progressText() const;

    std::vector<std::string> _names;
    ExSaveDataVector _records; ///< "STAGE_DATA" as read at init, by stage
    int _cleared = 0;
    ExTableView* _list = nullptr; ///< child
};
