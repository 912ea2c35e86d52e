/*
 * Builds the reward window as children of a nine-slice frame: the icon, the name, the rank, then
 * one label holding all the bonus lines. initWithStaff works through them in that order and gives
 * up at the first missing piece, so no partial card is handed out. The static helpers turn a staff
 * into text and frame names without needing a card.
 */
#include "game/screens/StaffCard.h"

#include "engine/base/CreateWith.h"
#include "engine/base/StringFormat.h"
#include "engine/nodes/Sprite.h"
#include "engine/text/Label.h"
#include "game/puzzle/Staff.h"
#include "game/screens/KanaText.h"

#include <algorithm>

namespace {

constexpr const char WINDOW_FRAME[] = "window.png";
const engine::Size CARD_SIZE(266.0f, 120.0f);
constexpr float SMALL_TEXT = 0.75f;

/// Name and icon of each staff type, thunder first (also for unknown types).
struct StaffLook {
    const char* ansiName;
    const char* icon;
};
// The index is the type minus 1, so the order here must follow the type numbers.
constexpr StaffLook LOOKS[] = {
    {"\x82\xa2\x82\xa9\x82\xc3\x82\xbf\x82\xcc\x82\xc2\x82\xa6", "icon_thunder.png"}, // いかづちのつえ
    {"\x82\xa0\x82\xe7\x82\xb5\x82\xcc\x82\xc2\x82\xa6", "icon_storm.png"},           // あらしのつえ
    {"\x82\xd9\x82\xcc\x82\xa8\x82\xcc\x82\xc2\x82\xa6", "icon_fire.png"},            // ほのおのつえ
};

// One line per bonus, in the order of Staff::Param; each formats its value.
constexpr const char* BONUS_LINES[] = {
    "\x83\x4f\x83\x93\x83\x80\x83\x8b\x82\xcc\x82\xb5\x82\xe3\x82\xe9\x82\xa2 -%d \n",      // グンムルのしゅるい -%d \n
    "\x82\xb1\x82\xa4\x82\xc7\x82\xa4\x82\xa9\x82\xa2\x82\xb7\x82\xa4\t +%d \n",            // こうどうかいすう\t +%d \n
    "\x83\x58\x83\x52\x83\x41UP \x81\x40\x81\x40\x81\x40\x81\x40\x81\x40 %d \n",            // スコアUP 　　　　　 %d \n
    "\x82\xcd\x82\xb6\x82\xdf\x82\xa9\x82\xe7\x83\x57\x83\x46\x83\x80%d\x82\xb1\x82\xc2\x82\xa2\x82\xa9 \n", // はじめからジェム%dこついか \n
};

const StaffLook& lookOf(int type)
{
    // Only 2 and 3 are used as an index: type 3 reads LOOKS[2], while 1, 0, −5 or 9 read LOOKS[0],
    // so no type can reach outside the table.
    return type == 2 || type == 3 ? LOOKS[type - 1] : LOOKS[0];
}

} // namespace

StaffCard* StaffCard::create(const Staff& staff)
{
    return engine::createWith("StaffCard::create", new StaffCard(),
                              [&](StaffCard* card) { return card->initWithStaff(staff); });
}

std::string StaffCard::bonusText(const Staff& staff)
{
    std::string text;
    // The same index reads the value and its line, so a new parameter needs a line at the same
    // place. Values 1, 0, 20, 0 give the first and third lines only, each ending with its own line
    // break.
    for (int param = 0; param < static_cast<int>(staff.params.size()); ++param)
        if (staff.params[param] > 0)
            text += engine::formatString(BONUS_LINES[param], staff.params[param]);
    return text;
}

const char* StaffCard::staffName(int type)
{
    return lookOf(type).ansiName;
}

const char* StaffCard::staffIcon(int type)
{
    return lookOf(type).icon;
}

bool StaffCard::initWithStaff(const Staff& staff)
{
    if (!initWithSpriteFrameName(WINDOW_FRAME))
        return false;
    setContentSize(CARD_SIZE);
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(staffIcon(staff.type));
    if (!icon)
        return false;
    icon->setPosition(engine::Point(26, 100));
    addChild(icon);
    // The name is anchored at its left end and the rank at its right end, so they grow towards
    // each other as they get longer.
    engine::Label* name = addText(staffName(staff.type), engine::Point(42, 90), engine::Point(0, 0), 1.0f);
    engine::Label* rank = addText(engine::formatString("Lv.%d", staff.rank).c_str(), engine::Point(225, 90),
                                  engine::Point(1, 0), SMALL_TEXT);
    if (!name || !rank)
        return false;
    // The limit is 266 − 20 = 246, which leaves the rank 21 points to move right from its usual
    // 225.
    keepRankClearOfName(*name, *rank, CARD_SIZE.width - INNER_MARGIN);
    // Anchored at the top left, so further bonus lines extend down from y = 80 and away from the
    // name.
    return addText(bonusText(staff).c_str(), engine::Point(20, 80), engine::Point(0, 1), SMALL_TEXT) != nullptr;
}

void StaffCard::keepRankClearOfName(const engine::Node& name, engine::Node& rank, float rightLimit)
{
    // Bounding boxes are in the parent's space with the scale applied, so both nodes must have the
    // same parent.
    const float clearFrom = name.getBoundingBox().getRight() + NAME_RANK_GAP;
    const float width = rank.getBoundingBox().size.width;
    // With a name ending at 150, clearFrom is 160. A rank 40 wide starts at 185 and stays; one 80
    // wide would start at 145, so its right end moves to 240.
    if (rank.getPositionX() - width >= clearFrom)
        return;
    const float room = rightLimit - clearFrom;
    // The width already includes the present scale, so that scale is multiplied, not replaced.
    // With 86 points of room, a rank 100 wide shrinks to 0.86 of its scale and ends exactly at the
    // limit.
    if (width > room)
        rank.setScale(rank.getScale() * room / width);
    rank.setPositionX(clearFrom + std::min(width, room));
}

engine::Label* StaffCard::addText(const char* ansiText, const engine::Point& position, const engine::Point& anchor,
                                  float scale)
{
    engine::Label* label = createKanaLabel(ansiText);
    if (!label)
        return nullptr;
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    label->setScale(scale);
    addChild(label);
    return label;
}
