#pragma once
/// The window that shows a staff just won: its name and icon, its rank and a
/// line for each bonus it has, on the nine-slice "window.png" at 266 × 120.
///
/// Texts use the game's bitmap font; the card itself does not animate (the
/// play screen pops it in).
///
/// Usage:
/// \code
/// StaffCard* card = StaffCard::create(reward);
/// card->setScale(0.0f);
/// layer->addChildWithZOrder(card, 20);
/// \endcode

#include "engine/widgets/Scale9Sprite.h"

#include <string>

struct Staff;

class StaffCard : public engine::extension::Scale9Sprite {
public:
    /// A new autoreleased card for `staff`; null (logged) when the window frame
    /// or the font is missing.
    static StaffCard* create(const Staff& staff);

    /// The bonus lines (code page 932), in the order fewer kinds, extra moves, score
    /// bonus, starting specials, each only when its value is above 0; empty
    /// for a staff without bonus.
    static std::string bonusText(const Staff& staff);

    /// The staff's name (code page 932): thunder for type 1 and any unknown type,
    /// storm for 2, fire for 3.
    static const char* staffName(int type);

    /// The icon frame of the staff type, with the same fallback as `staffName`.
    static const char* staffIcon(int type);

protected:
    StaffCard() = default;

private:
    [[nodiscard]] bool initWithStaff(const Staff& staff);

    /// A label of `ansiText` (code page 932) at `position` with `anchor` and `scale`, as a child.
    [[nodiscard]] bool addText(const char* ansiText, const engine::Point& position, const engine::Point& anchor,
                               float scale);
};
