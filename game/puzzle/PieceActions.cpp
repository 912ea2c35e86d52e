/*
 * Builds the sprite animations of the board by combining engine actions, with optional parts given
 * as null and dropped when the sequence is folded.
 */
#include "game/puzzle/PieceActions.h"

#include "engine/core/actions/BezierBy.h"
#include "engine/core/actions/DelayTime.h"
#include "engine/core/actions/FadeTo.h"
#include "engine/core/actions/ScaleTo.h"
#include "engine/core/actions/Sequence.h"
#include "engine/core/actions/Spawn.h"
#include "game/GameHelpers.h"
#include "game/puzzle/PieceMotion.h"

namespace {
constexpr float grownScale = 1.5f;
} // namespace

engine::FiniteTimeAction* sequenceOf(const std::vector<engine::FiniteTimeAction*>& actions)
{
    // An empty or all-null list gives null. Three actions a, b, c become ((a, b), c).
    engine::FiniteTimeAction* folded = nullptr;
    for (engine::FiniteTimeAction* action : actions)
        if (action)
            folded = folded ? engine::Sequence::createWithTwoActions(folded, action) : action;
    return folded;
}

engine::FiniteTimeAction* delayOf(float seconds)
{
    // A negative wait also gives null, which `sequenceOf` skips.
    return seconds > 0 ? engine::DelayTime::create(seconds) : nullptr;
}

engine::ActionInterval* fadeOutGrowing(float duration)
{
    return engine::Spawn::create(engine::FadeOut::create(duration), engine::ScaleTo::createWithScale(duration, grownScale),
                                 nullptr);
}

engine::ActionInterval* curveTo(const engine::Point& from, const engine::Point& to)
{
    // The same side vector bends `PieceMotion::curveAt`, so sprite and simulator follow one path.
    const engine::Point side = PieceMotion::curveSide(from, to);
    return createBezierTo(PieceMotion::curveDuration, to, from + side, to + side);
}
