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

namespace engine {
class Label;
}

class StaffCard : public engine::extension::Scale9Sprite {
public:
    /// Least room between a staff's name and its "Lv." text, in the parent's points.
    static constexpr float NAME_RANK_GAP = 10.0f;
    /// Room kept free inside the window's left and right edges.
    static constexpr float INNER_MARGIN = 20.0f;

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

    /// Leave `rank` (anchored at its bottom right, on the line of `name`) where
    /// it is when that keeps NAME_RANK_GAP to `name`'s right end; else move it
    /// right, up to `rightLimit`, and when it is still too wide there, shrink
    /// it to fit between the gap and the limit. Long ranks (an edited save can
    /// hold any) then never run into the name.
    static void keepRankClearOfName(const engine::Node& name, engine::Node& rank, float rightLimit);

protected:
    StaffCard() = default;

private:
    [[nodiscard]] bool initWithStaff(const Staff& staff);

    /// A label of `ansiText` (code page 932) at `position` with `anchor` and `scale`, as a child; null
    /// without the font.
    engine::Label* addText(const char* ansiText, const engine::Point& position, const engine::Point& anchor,
                           float scale);
};
