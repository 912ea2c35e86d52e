#pragma once
/// Where a piece is shown while it falls, moves, bounces or wobbles, worked
/// out from the time its motion has run: the simulator's stand-in for the
/// move, Bézier and repeat actions of the sprite board, with the same paths
/// and durations, so that a fall that starts from a moving piece starts where
/// the game would show it.
///
/// Usage:
/// \code
/// PieceMotion motion = PieceMotion::fall(start, base, 0.9f);
/// engine::Point shown = motion.positionAt(0.45f); // half-way down
/// \endcode

#include "engine/base/Point.h"

#include <array>

class PieceMotion {
public:
    /// Resting at `at`.
    static PieceMotion still(const engine::Point& at);
    /// A straight fall from `from` to `to` over `duration`.
    static PieceMotion fall(const engine::Point& from, const engine::Point& to, float duration);
    /// The swap's curve from `from` into `to`.
    static PieceMotion move(const engine::Point& from, const engine::Point& to);
    /// The failed swap's curve from `from` to `via` and back to `to`.
    static PieceMotion bounce(const engine::Point& from, const engine::Point& via, const engine::Point& to);
    /// From `from` through the four points, 0.1 s each, for ever.
    static PieceMotion wobble(const engine::Point& from, const std::array<engine::Point, 4>& points);

    /// The position `elapsed` seconds after the motion started.
    engine::Point positionAt(float elapsed) const;

    /// Seconds a swap's curve takes; a bounce takes two of them.
    static constexpr float curveDuration = 0.15f;
    /// Seconds from one wobble point to the next.
    static constexpr float wobbleStep = 0.1f;

    /// How far both control points of the curve from `from` to `to` lie
    /// beside the straight line: to the right going up, to the left going
    /// down, up going right, down going left. Two pieces that change places
    /// therefore pass each other on opposite sides.
    static engine::Point curveSide(const engine::Point& from, const engine::Point& to);

private:
    enum class Kind { still, line, curve, bounce, wobble };

    /// The curve from `from` to `to` with both control points beside the
    /// line, on the side that the heading gives.
    static engine::Point curveAt(const engine::Point& from, const engine::Point& to, float t);
    static engine::Point lineAt(const engine::Point& from, const engine::Point& to, float t);

    Kind _kind = Kind::still;
    engine::Point _from;
    engine::Point _via;
    engine::Point _to;
    float _duration = 0;
    std::array<engine::Point, 4> _points{};
};
