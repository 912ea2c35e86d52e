#include "game/screens/MenuEquipLayer.h"

#include "engine/base/Color3B.h"
#include "engine/base/CreateWith.h"
#include "engine/base/Log.h"
#include "engine/base/StringFormat.h"
#include "engine/core/Director.h"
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
#include "game/ui/Dialog.h"
#include "game/ui/ExMenu.h"
#include "game/ui/ExMenuItem.h"
#include "game/ui/ExTableView.h"

#include <algorithm>

namespace {

// The staff names and the detail lines in code page 932.
constexpr const char THUNDER_NAME[] = "\x82\xa2\x82\xa9\x82\xc3\x82\xbf\x82\xcc\x82\xc2\x82\xa6"; // いかづちのつえ
constexpr const char STORM_NAME[] = "\x82\xa0\x82\xe7\x82\xb5\x82\xcc\x82\xc2\x82\xa6";           // あらしのつえ
constexpr const char FIRE_NAME[] = "\x82\xd9\x82\xcc\x82\xa8\x82\xcc\x82\xc2\x82\xa6";            // ほのおのつえ
constexpr const char* DETAIL_LINES[] = {
    // "グンムルのしゅるい -%d \n"
    "\x83O\x83\x93\x83\x80\x83\x8b\x82\xcc\x82\xb5\x82\xe3\x82\xe9\x82\xa2 -%d \n",
    // "こうどうかいすう\t +%d \n"
    "\x82\xb1\x82\xa4\x82\xc7\x82\xa4\x82\xa9\x82\xa2\x82\xb7\x82\xa4\t +%d \n",
    // "スコアUP 　　　　　 %d \n"
    "\x83X\x83R\x83" "AUP \x81@\x81@\x81@\x81@\x81@ %d \n",
    // "はじめからジェム%dこついか \n"
    "\x82\xcd\x82\xb6\x82\xdf\x82\xa9\x82\xe7\x83W\x83" "F\x83\x80%d\x82\xb1\x82\xc2\x82\xa2\x82\xa9 \n",
};
// "%s Lv.%d\nをすてますか？"
constexpr const char DUMP_QUESTION[] = "%s Lv.%d\n\x82\xf0\x82\xb7\x82\xc4\x82\xdc\x82\xb7\x82\xa9\x81H";

const engine::Color3B WHITE(255, 255, 255);
const engine::Color3B EQUIPPED_TINT(255, 255, 128);
const engine::Color3B OVER_LIMIT(255, 128, 128);
constexpr float DETAIL_HEIGHT = 120.0f;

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

MenuEquipLayer::TypeInfo MenuEquipLayer::staffTypeInfo(int type)
{
    switch (type) {
    case 2:
        return {STORM_NAME, "icon_storm.png"};
    case 3:
        return {FIRE_NAME, "icon_fire.png"};
    default:
        return {THUNDER_NAME, "icon_thunder.png"};
    }
}

std::string MenuEquipLayer::detailText(const Staff& staff)
{
    std::string lines;
    for (size_t k = 0; k < staff.params.size(); ++k)
        if (staff.params[k] > 0)
            lines += engine::formatString(DETAIL_LINES[k], staff.params[k]);
    return ansiToUtf8(lines.c_str());
}

void MenuEquipLayer::loadStaffs()
{
    const ExSaveData& store = *ExSaveData::getInstance();
    _staffs = store.getArray("MAGIC_DATA");
    _equipped = Staff::readEquippedIndex(store, getStaffCount());
}

bool MenuEquipLayer::init()
{
    if (!engine::Layer::init())
        return false;
    setBaseState(engine::Point(0, 0));
    loadStaffs();
    if (!addDetailWindow())
        return false;

    engine::Director* director = engine::Director::getInstance();
    _list = makeMenuList(
        director->getVisibleSize().height - DETAIL_HEIGHT, getStaffCount(),
        [this](engine::extension::TableView* table, int index) { return staffCell(table, index); },
        [this](engine::extension::TableView*, int index) { showStaff(true, index); });
    if (!_list)
        return false;
    addChild(_list);
    showStaff(false, _equipped);

    _counter = makeKanaLabel("", engine::Point(1, 0), director->getVisibleOrigin() + engine::Point(60, 6));
    if (!_counter)
        return false;
    addChild(_counter);
    updateCounter();
    addDumpButton();
    slideInFromLeft(this);
    return true;
}

bool MenuEquipLayer::addDetailWindow()
{
    engine::Director* director = engine::Director::getInstance();
    engine::extension::Scale9Sprite* window = makeWindow(engine::Size(266, DETAIL_HEIGHT));
    _name = makeKanaLabel("", engine::Point(0, 0), engine::Point(42, 90));
    _rank = makeKanaLabel("", engine::Point(1, 0), engine::Point(225, 90), 0.75f);
    _detail = makeKanaLabel("", engine::Point(0, 1), engine::Point(20, 80), 0.75f);
    _icon = engine::Sprite::create();
    if (!window || !_name || !_rank || !_detail || !_icon)
        return false;
    const engine::Point origin = director->getVisibleOrigin();
    const engine::Size size = director->getVisibleSize();
    window->setAnchorPoint(engine::Point(0, 1));
    window->setPosition(engine::Point(origin.x + size.width * 0.5f - 195, origin.y + size.height));
    _icon->setPosition(engine::Point(26, 100));
    for (engine::Node* piece : {static_cast<engine::Node*>(_name), static_cast<engine::Node*>(_icon),
                                static_cast<engine::Node*>(_rank), static_cast<engine::Node*>(_detail)})
        window->addChild(piece);
    addChild(window);
    return true;
}

void MenuEquipLayer::addDumpButton()
{
    ExMenuItem* button = ExMenuItem::create(engine::Sprite::createWithSpriteFrameName("btn_dump_up.png"),
                                            engine::Sprite::createWithSpriteFrameName("btn_dump_down.png"),
                                            engine::Sprite::createWithSpriteFrameName("btn_dump_down.png"),
                                            [this](engine::Ref*) { confirmDump(); });
    ExMenu* menu = button ? ExMenu::createWithArray({button}) : nullptr;
    if (!menu) {
        engine::log("MenuEquipLayer: the throw-away button is missing");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    const engine::Point at = director->getVisibleOrigin() + engine::Point(30, director->getVisibleSize().height - 14);
    button->setPosition(at);
    button->setBasePosition(at);
    button->setSelectedScale(1.1f);
    menu->setPosition(engine::Point(0, 0));
    menu->setSelectSe("se_select.dat");
    menu->setUnselectSe("se_unselect.dat");
    menu->setActivateSe("se_activate.dat");
    menu->setBaseEnabled(false);
    addChild(menu);
}

engine::extension::TableViewCell* MenuEquipLayer::staffCell(engine::extension::TableView* table, int index)
{
    if (engine::extension::TableViewCell* shown = table->cellAtIndex(index))
        return shown;
    if (index < 0 || index >= getStaffCount())
        return nullptr;
    const Staff staff = Staff::fromRecord(*_staffs[static_cast<size_t>(index)]);
    const TypeInfo type = staffTypeInfo(staff.type);
    auto* cell = engine::extension::TableViewCell::create();
    engine::extension::Scale9Sprite* window = makeWindow(engine::Size(250, 48));
    if (window) {
        window->setPosition(engine::Point(125, 28));
        cell->addChild(window);
    }
    cell->addChild(makeKanaLabel(ansiToUtf8(type.name), engine::Point(0, 0), engine::Point(52, 20), 0.75f));
    if (engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(type.icon)) {
        icon->setPosition(engine::Point(36, 28));
        cell->addChild(icon);
    }
    cell->addChild(makeKanaLabel(engine::formatString("Lv.%d", staff.rank), engine::Point(1, 0),
                                 engine::Point(200, 20), 0.5f));

    while (_windows.size() < static_cast<size_t>(index) + 1)
        _windows.pushBack(engine::Node::create());
    if (window) {
        _windows.erase(static_cast<size_t>(index));
        _windows.insert(static_cast<size_t>(index), window);
        if (index == _equipped)
            window->setColor(EQUIPPED_TINT);
    }
    return cell;
}

void MenuEquipLayer::showStaff(bool withSound, int index)
{
    if (withSound)
        playSe("se_activate.dat");
    if (index < 0 || index >= getStaffCount())
        return;
    const Staff staff = Staff::fromRecord(*_staffs[static_cast<size_t>(index)]);
    const TypeInfo type = staffTypeInfo(staff.type);
    setSpriteFrameByName(_icon, type.icon);
    _name->setString(ansiToUtf8(type.name));
    _rank->setString(engine::formatString("Lv.%d", staff.rank));
    _detail->setString(detailText(staff));
    _equipped = index;
    tintWindows();
    ExSaveData::getInstance()->setInt("EQUIP_MAGIC", index);
    save();
}

void MenuEquipLayer::tintWindows()
{
    for (engine::Node* window : _windows)
        window->setColor(WHITE);
    if (static_cast<size_t>(_equipped) < _windows.size())
        _windows.at(static_cast<size_t>(_equipped))->setColor(EQUIPPED_TINT);
}

void MenuEquipLayer::updateCounter()
{
    _counter->setString(engine::formatString("%d/%d", getStaffCount(), STAFF_LIMIT));
    _counter->setColor(getStaffCount() > STAFF_LIMIT ? OVER_LIMIT : WHITE);
}

void MenuEquipLayer::confirmDump()
{
    playSe("se_activate.dat");
    std::shared_ptr<ModalShade> shade = ModalShade::open(getParent());
    if (!shade || _staffs.empty())
        return;
    const Staff staff = Staff::fromRecord(*_staffs[static_cast<size_t>(_equipped)]);
    const std::string question = engine::formatString(DUMP_QUESTION, staffTypeInfo(staff.type).name, staff.rank);
    std::shared_ptr<MenuEquipLayer> self = keepAlive(this);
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
    if (getStaffCount() <= 1) {
        playSe("se_unselect.dat");
        return;
    }
    _staffs.erase(_staffs.begin() + _equipped);
    const int equipped = std::min(_equipped, getStaffCount() - 1);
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
    if (!ExSaveData::getInstance()->save())
        engine::log("MenuEquipLayer: the staffs stay in memory only");
}
