/*
 * Lists the player's staffs, equips the one touched and throws the equipped one away on request.
 * `loadStaffs()` must run before the list is made, since the cells read the staff array and the
 * equipped index. Equipping goes through `showStaff()`, which renews the detail card, the tint and
 * the save together; `dumpStaff()` shortens the array and then uses it too. `_windows` remembers
 * the cell windows by staff index, so that the tint can move without rebuilding the cells.
 */
#include "game/screens/MenuEquipLayer.h"

#include "engine/base/Color3B.h"
#include "engine/base/CreateWith.h"
#include "engine/base/Fail.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/StringFormat.h"
#include "engine/nodes/Sprite.h"
#include "engine/text/Label.h"
#include "engine/widgets/Scale9Sprite.h"
#include "engine/widgets/TableView.h"
#include "engine/widgets/TableViewCell.h"
#include "game/GameHelpers.h"
#include "game/SoundManager.h"
#include "game/puzzle/Staff.h"
#include "game/screens/MenuLayout.h"
#include "game/screens/ModalShade.h"
#include "game/screens/StaffCard.h"
#include "game/screens/VisibleArea.h"
#include "game/ui/Dialog.h"
#include "game/ui/ExMenu.h"
#include "game/ui/ExMenuItem.h"
#include "game/ui/ExTableView.h"
#include "game/ui/MenuButtons.h"

#include <algorithm>

namespace {

// "%s Lv.%d\nをすてますか？"
constexpr const char DUMP_QUESTION[] = "%s Lv.%d\n\x82\xf0\x82\xb7\x82\xc4\x82\xdc\x82\xb7\x82\xa9\x81H";

// A node's colour multiplies its image, so white means untinted.
const engine::Color3B WHITE(255, 255, 255);
const engine::Color3B EQUIPPED_TINT(255, 255, 128);
const engine::Color3B OVER_LIMIT(255, 128, 128);
// The strip at the top kept free for the detail card; in an area 320 high the list gets the
// remaining 200.
constexpr float DETAIL_HEIGHT = 120.0f;
const engine::Size CELL_WINDOW(250.0f, 48.0f);

void playSe(const char* name)
{
    SoundManager::getInstance()->playSe(name, 1.0f, 0.0f, 1.0f);
}

} // namespace

MenuEquipLayer* MenuEquipLayer::create()
{
    return engine::createWith("MenuEquipLayer::create", new MenuEquipLayer(),
                              [](MenuEquipLayer* layer) { return layer->init(); });
}

void MenuEquipLayer::loadStaffs()
{
    const ExSaveData& store = *ExSaveData::getInstance();
    _staffs = store.getArray("MAGIC_DATA");
    // Needs the array loaded first, because the index is limited by its size.
    _equipped = Staff::readEquippedIndex(store, getStaffCount());
}

bool MenuEquipLayer::init()
{
    if (!engine::Layer::init())
        return false;
    setBaseState(engine::Point(0, 0));
    loadStaffs();

    const VisibleArea area;
    _list = makeMenuList(
        area.height() - DETAIL_HEIGHT, getStaffCount(),
        [this](engine::extension::TableView* table, int index) { return staffCell(table, index); },
        [this](engine::extension::TableView*, int index) { showStaff(true, index); });
    if (!_list)
        return false;
    addChild(_list);
    // Besides filling the detail card, this writes the index back to the save. A stored index of 7
    // with three staffs is thus replaced by the one clamped into the list. With no staffs it does
    // nothing and there is no card.
    showStaff(false, _equipped);

    _counter = addKanaLabel(this, "", engine::Point(1, 0), area.at(60, 6));
    if (!_counter)
        return false;
    updateCounter();
    // Without this button the screen still opens; the failure is just logged.
    addDumpButton();
    slideInFromLeft(this);
    return true;
}

void MenuEquipLayer::showDetails(const Staff& staff)
{
    StaffCard* card = StaffCard::create(staff);
    // The new card is made before the old one goes, so a failure leaves the old card in place.
    if (!card)
        return;
    const VisibleArea area;
    card->setAnchorPoint(engine::Point(0, 1));
    card->setPosition(area.at(area.width() * 0.5f - 195, area.height()));
    if (_card)
        _card->removeFromParent();
    _card = card;
    addChild(card);
}

void MenuEquipLayer::addDumpButton()
{
    const VisibleArea area;
    ExMenuItem* button =
        createMenuButton("dump", area.at(30, area.height() - 14), [this](engine::Ref*) { confirmDump(); });
    ExMenu* menu = button ? createSoundMenu({button}) : nullptr;
    if (!menu)
        ENGINE_FAIL_VOID("the throw-away button \"dump\" is missing");
    button->setSelectedScale(1.1f);
    // Keeps the main menu's skip from acting on this menu.
    menu->setBaseEnabled(false);
    addChild(menu);
}

engine::extension::TableViewCell* MenuEquipLayer::staffCell(engine::extension::TableView* table, int index)
{
    // Building a second cell for a shown index would also replace its entry in `_windows`, and the
    // tint would then miss the visible window.
    if (engine::extension::TableViewCell* shown = table->cellAtIndex(index))
        return shown;
    if (index < 0 || index >= getStaffCount())
        return nullptr;
    const Staff staff = Staff::fromRecord(*_staffs[static_cast<size_t>(index)]);
    auto* cell = engine::extension::TableViewCell::create();
    engine::extension::Scale9Sprite* window = makeWindow(CELL_WINDOW);
    if (window) {
        window->setPosition(engine::Point(125, 28));
        cell->addChild(window);
    }
    engine::Label* name = addKanaLabel(cell, ansiToUtf8(StaffCard::staffName(staff.type)), engine::Point(0, 0),
                                       engine::Point(52, 20), 0.75f);
    if (engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(StaffCard::staffIcon(staff.type))) {
        icon->setPosition(engine::Point(36, 28));
        cell->addChild(icon);
    }
    engine::Label* rank = addKanaLabel(cell, engine::formatString("Lv.%d", staff.rank), engine::Point(1, 0),
                                       engine::Point(200, 20), 0.5f);
    if (name && rank)
        StaffCard::keepRankClearOfName(*name, *rank, CELL_WINDOW.width - StaffCard::INNER_MARGIN);

    // Cells may be built in any order. If index 5 comes first, six placeholders fill slots 0 to 5,
    // and slot 5 is then exchanged for the real window. Erasing and inserting at the same index
    // leaves the other slots where they are.
    while (_windows.size() < static_cast<size_t>(index) + 1)
        _windows.pushBack(engine::Node::create());
    if (window) {
        _windows.erase(static_cast<size_t>(index));
        _windows.insert(static_cast<size_t>(index), window);
        // `tintWindows()` reaches only windows that exist when it runs, so a cell built later by
        // scrolling takes its tint here.
        if (index == _equipped)
            window->setColor(EQUIPPED_TINT);
    }
    return cell;
}

void MenuEquipLayer::showStaff(bool withSound, int index)
{
    if (withSound)
        playSe("se_activate.dat");
    // Checked after the sound, so a touch is heard even when the index is rejected.
    if (index < 0 || index >= getStaffCount())
        return;
    showDetails(Staff::fromRecord(*_staffs[static_cast<size_t>(index)]));
    // Set before `tintWindows()`, which reads it to choose the yellow window.
    _equipped = index;
    tintWindows();
    ExSaveData::getInstance()->setInt("EQUIP_MAGIC", index);
    save();
}

void MenuEquipLayer::tintWindows()
{
    for (engine::Node* window : _windows)
        window->setColor(WHITE);
    // The equipped staff's cell may not have been built yet; `staffCell()` tints it when it is.
    if (static_cast<size_t>(_equipped) < _windows.size())
        _windows.at(static_cast<size_t>(_equipped))->setColor(EQUIPPED_TINT);
}

void MenuEquipLayer::updateCounter()
{
    _counter->setString(engine::formatString("%d/%d", getStaffCount(), STAFF_LIMIT));
    // 50 of 50 is still white; red starts at 51.
    _counter->setColor(getStaffCount() > STAFF_LIMIT ? OVER_LIMIT : WHITE);
}

void MenuEquipLayer::confirmDump()
{
    playSe("se_activate.dat");
    std::shared_ptr<ModalShade> shade = ModalShade::open(getParent());
    if (!shade || _staffs.empty())
        return;
    const Staff staff = Staff::fromRecord(*_staffs[static_cast<size_t>(_equipped)]);
    // The name and the question share one encoding, so they are joined first and converted to
    // UTF-8 together below.
    const std::string question = engine::formatString(DUMP_QUESTION, StaffCard::staffName(staff.type), staff.rank);
    // The OK action calls back into this screen, which may leave first.
    engine::RefPtr<MenuEquipLayer> self(this);
    // Both actions hold the shade, which keeps it alive until one of them closes it. OK throws the
    // staff away before closing; cancel just closes.
    shade->showDialog(
        ansiToUtf8(question.c_str()), Dialog::OK_CANCEL, 1.0f,
        [self, shade] {
            self->dumpStaff();
            shade->closeModalDialog();
        },
        [shade] { shade->closeModalDialog(); });
}

void MenuEquipLayer::dumpStaff()
{
    // The last staff stays, so the list cannot become empty here and the index computed below is
    // never negative.
    if (getStaffCount() <= 1) {
        playSe("se_unselect.dat");
        return;
    }
    _staffs.erase(_staffs.begin() + _equipped);
    // With three staffs and index 2 equipped, two remain and min(2, 1) gives 1, the new last. With
    // index 0 it stays 0, now the staff that followed.
    const int equipped = std::min(_equipped, getStaffCount() - 1);
    // Stored before `showStaff()` below, whose single write then covers both the list and the
    // index.
    ExSaveData::getInstance()->setArray("MAGIC_DATA", _staffs);
    // The shown cells are made again; their old windows tint nothing any more.
    _windows.clear();
    _list->setCellCount(getStaffCount());
    _list->getTable()->reloadData();
    // Equips (and saves, with the shorter list) the staff now at that index.
    showStaff(false, equipped);
    updateCounter();
}

void MenuEquipLayer::save()
{
    // A failure undoes nothing: the store keeps the new values, and the next change tries to write
    // them again.
    if (!ExSaveData::getInstance()->save())
        engine::log("MenuEquipLayer: the staffs stay in memory only");
}
