#pragma once
/// The actions the board's sprites animate with, built once here so that the
/// pieces and the blocks fade, grow and curve alike, with the durations and
/// paths that the simulator's `PieceMotion` works with.
///
/// Every function gives a new autoreleased action.
///
/// Usage:
/// \code
/// piece->runAction(sequenceOf({delayOf(before), fadeOutGrowing(0.5f), delayOf(after), done}));
/// \endcode

#include "engine/base/Point.h"
#include "engine/core/actions/ActionInterval.h"

#include <vector>

/// The actions one after the other, leaving out nulls. Folded from the left,
/// as the engine's own sequences are, so the total duration is summed in the
/// same order as the simulator sums it; an action at the end runs in the frame
/// in which the sum is reached. A single action comes back as it is.
engine::FiniteTimeAction* sequenceOf(const std::vector<engine::FiniteTimeAction*>& actions);

/// A wait of `seconds`; null for none. A wait of no length would still last
/// the engine's shortest interval and could push what follows a frame later.
engine::FiniteTimeAction* delayOf(float seconds);

/// Fade out while growing to 1.5, together, over `duration`.
engine::ActionInterval* fadeOutGrowing(float duration);

/// The swap's 0.15 s curve from `from` into `to`, both control points beside
/// the line on the heading's side.
engine::ActionInterval* curveTo(const engine::Point& from, const engine::Point& to);
