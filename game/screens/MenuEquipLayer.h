#pragma once
/// The equipment mode of the main menu: the staffs the player holds, bottom
/// up, the equipped one's details in a window at the top, a counter of the
/// staffs against the limit of 50 (red above it), and a button that throws
/// the equipped staff away after a confirmation.
///
/// Touching a staff equips it. Every change of the equipped staff or of the
/// staff list is written to the save file at once; a failed write is logged
/// and the screen goes on with its data in memory.
///
/// The equipped index comes through the staff reader, clamped into the list,
/// so a damaged "EQUIP_MAGIC" neither shows nor throws away a staff that is
/// not there.
///
/// Usage:
/// \code
/// scene->addChildWithZOrder(MenuEquipLayer::create(), 5);  // slides in from the left
/// \endcode

#include "engine/core/Layer.h"
#include "engine/core/Vector.h"
#include "game/ExSaveData.h"
#include "game/ui/ExProtocol.h"

class ExTableView;
class StaffCard;
struct Staff;

namespace engine {
class Label;
class Node;
namespace extension {
class TableView;
class TableViewCell;
} // namespace extension
} // namespace engine

class MenuEquipLayer : public engine::Layer, public ExProtocol {
public:
    /// More staffs than this show the counter in red (and no stage starts).
    static constexpr int STAFF_LIMIT = 50;

    /// A new autoreleased equipment list; null (logged) when it cannot be built.
    static MenuEquipLayer* create();

    /// The staff list := the save's "MAGIC_DATA", and the equipped index read anew.
    void loadStaffs();

    /// The cell of staff `index`: the one shown already, else a new one.
    engine::extension::TableViewCell* staffCell(engine::extension::TableView* table, int index);

    /// Show staff `index` in the detail window, tint its cell and equip it
    /// (saved); with `withSound` the activate sound plays first. An index
    /// outside the list changes nothing.
    void showStaff(bool withSound, int index);

    /// The throw-away button: ask whether to throw the equipped staff away.
    void confirmDump();

    /// Throw the equipped staff away (not the last one: that plays the
    /// unselect sound only) and equip the one that took its place, or the new last.
    void dumpStaff();

    int getStaffCount() const { return static_cast<int>(_staffs.size()); }
    int getEquippedIndex() const { return _equipped; }
    /// "%d/%d" of the staffs held and the limit.
    engine::Label* getCounter() const { return _counter; }
    ExTableView* getList() const { return _list; }
    /// The details of the equipped staff at the top; null without a staff.
    StaffCard* getDetailCard() const { return _card; }

protected:
    MenuEquipLayer() = default;

    [[nodiscard]] bool init() override;

private:
    /// A new detail card for `staff` in place of the old one, its top-left corner at the top of the visible area.
    void showDetails(const Staff& staff);
    /// The throw-away button in its own menu.
    void addDumpButton();
    /// Text and colour of the counter.
    void updateCounter();
    /// Tint every known cell window white, and the equipped one yellow.
    void tintWindows();
    /// Write the save file, logging a failure.
    static void save();

    ExSaveDataVector _staffs;               ///< the save's "MAGIC_DATA", owned
    int _equipped = 0;                      ///< "EQUIP_MAGIC", within the list
    engine::Vector<engine::Node*> _windows; ///< by staff index: the window of the cell last built, or a placeholder
    ExTableView* _list = nullptr;           ///< child
    StaffCard* _card = nullptr;             ///< child
    engine::Label* _counter = nullptr;      ///< child
};
