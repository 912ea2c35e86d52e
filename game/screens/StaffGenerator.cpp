#include "game/screens/StaffGenerator.h"

#include "game/GameRandom.h"

#include <algorithm>

namespace {

constexpr float MIN_SHARE = 0.02f;
constexpr float MAX_SHARE = 1.0f;

/// A free bonus takes a share of at least `minimum`, when its own draw (if it
/// has one) comes out below `chance`, as trunc(share × `scale`).
struct BonusRule {
    Staff::Param param;
    float minimum;
    float chance; ///< 1 or more: no draw is made
    float scale;
};

// In the order they are offered a share: the first that takes it ends the offer.
constexpr BonusRule BONUS_RULES[] = {
    {Staff::fewerKinds, 0.5f, 0.2f, 2.0f},
    {Staff::extraMoves, 0.1f, 0.3f, 10.0f},
    {Staff::scoreBonus, 0.02f, 0.5f, 50.0f},
    {Staff::startingSpecials, 0.2f, 1.0f, 5.0f},
};

bool drawBelow(float chance)
{
    return chance >= 1.0f || randomReal(0.0f, 1.0f) < chance;
}

} // namespace

float StaffGenerator::startingPower(float score, float stage)
{
    return (stage / 5.0f + 1.0f) * (score / 500.0f) + 1.0f;
}

Staff StaffGenerator::generate(float score, float stage)
{
    Staff staff;
    staff.type = randomInt(1, 3);
    staff.rank = 1;
    staff.params = {};
    float power = startingPower(score, stage);
    while (power > 0.0f) {
        const float next = power - spendOnePass(power, staff);
        // NOTE: a budget so large that a pass no longer changes it in single
        // precision would never run out; such a score is not a real one.
        if (!(next < power))
            break;
        power = next;
    }
    return staff;
}

float StaffGenerator::spendOnePass(float power, Staff& staff)
{
    const float share = drawShare(power);
    if (giveShare(share, staff))
        staff.rank = static_cast<int>(static_cast<float>(staff.rank) + share * 10.0f);
    return share * 10.0f;
}

float StaffGenerator::drawShare(float power)
{
    const float top = std::clamp(power / 10.0f, MIN_SHARE, MAX_SHARE);
    // NOTE: the share is scaled in double precision and only then rounded, so
    // the lower end is exactly the float nearest 0.02.
    const double draw = randomReal(0.0f, 1.0f);
    return static_cast<float>(draw * (static_cast<double>(top) - 0.02) + 0.02);
}

bool StaffGenerator::giveShare(float share, Staff& staff)
{
    for (const BonusRule& rule : BONUS_RULES) {
        int& value = staff.params[rule.param];
        if (value == 0 && share >= rule.minimum && drawBelow(rule.chance)) {
            value = static_cast<int>(share * rule.scale);
            return true;
        }
    }
    return false;
}
