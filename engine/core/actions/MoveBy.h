#pragma once
/// Moves the target by an offset (MoveBy) or to a position (MoveTo).
///
/// Moves add up: each update first carries over whatever moved the target
/// since its previous update (another move, a setPosition), so several moves
/// on one node combine instead of fighting.
///
/// Usage:
/// \code
/// piece->runAction(MoveTo::create(0.2f, slot));
/// \endcode

#include "engine/base/Point.h"
#include "engine/core/actions/ActionInterval.h"

namespace engine {

class MoveBy : public ActionInterval {
public:
    /// A new autoreleased move by `delta` over `duration` seconds.
    static MoveBy* create(float duration, const Point& delta);

    void startWithTarget(Node* target) override;
    void update(float time) override;
    /// A move by −delta over the same duration.
    MoveBy* reverse() override;
    MoveBy* clone() const override;

protected:
    MoveBy() = default;

    [[nodiscard]] bool initWithDuration(float duration, const Point& delta);

    Point _positionDelta;
    Point _startPosition;
    Point _previousPosition;
};

class MoveTo : public MoveBy {
public:
    /// A new autoreleased move to `position` over `duration` seconds.
    static MoveTo* create(float duration, const Point& position);

    /// Also measures the offset from the target's current position.
    void startWithTarget(Node* target) override;
    /// A move by the measured offset, negated; zero before the action has started.
    MoveBy* reverse() override;
    MoveTo* clone() const override;

private:
    MoveTo() = default;

    Point _endPosition;
};

} // namespace engine
