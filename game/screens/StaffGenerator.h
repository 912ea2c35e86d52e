#pragma once
/// The staff a cleared stage gives: a random type and a handful of random
/// passes that each spend part of a power budget on one bonus and on the rank.
///
/// The budget grows with the score and, faster, with the stage: late stages
/// with high scores make many passes close to the top of the range, hence
/// high ranks. The arithmetic is single precision except where a pass scales
/// its draw, so a given seed always makes the same staff.
///
/// Draws come from the game's random engine (`randomInt`, `randomReal`).
/// Main thread only.
///
/// Usage:
/// \code
/// const Staff reward = StaffGenerator::generate(float(score), float(stageIndex));
/// \endcode

#include "game/puzzle/Staff.h"

class StaffGenerator {
public:
    /// The power budget of a clear with `score` on stage `stage`: one more
    /// than the score in 500s, times one more than the stage in 5s.
    static float startingPower(float score, float stage);

    /// A new staff: type 1 ... 3, rank 1 or more, "MAGIC_PARAM1" 0 or 1,
    /// "MAGIC_PARAM2" up to 9, "MAGIC_PARAM3" up to 49, "MAGIC_PARAM4" up to 4.
    static Staff generate(float score, float stage);

private:
    /// One pass: draws a share of the budget, gives it to the first free bonus
    /// that takes it, and returns the power that pass spent.
    static float spendOnePass(float power, Staff& staff);

    /// The share given to a bonus, or to none: in [0.02, d) for d = power ÷ 10 held in [0.02, 1].
    static float drawShare(float power);

    /// Whether the first free bonus that accepts `share` took it.
    static bool giveShare(float share, Staff& staff);
};
