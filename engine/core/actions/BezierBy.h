#pragma once
/// Moves the target along a cubic Bézier curve: by relative points (BezierBy)
/// or through absolute ones (BezierTo).
///
/// Like MoveBy, each update carries over what else moved the target since the
/// previous one, so curves and moves on one node add up.
///
/// Usage:
/// \code
/// BezierConfig arc{Point(200, 0), Point(50, 120), Point(150, 120)};
/// coin->runAction(BezierBy::create(0.6f, arc));
/// \endcode

#include "engine/base/Point.h"
#include "engine/core/actions/ActionInterval.h"

namespace engine {

/// The end and control points of a curve that starts at the target's position.
struct BezierConfig {
    Point endPosition;
    Point controlPoint1;
    Point controlPoint2;
};

class BezierBy : public ActionInterval {
public:
    /// A new autoreleased curve whose points are relative to the start.
    static BezierBy* create(float duration, const BezierConfig& config);

    void startWithTarget(Node* target) override;
    void update(float time) override;
    /// The same curve walked back from its end.
    BezierBy* reverse() override;
    BezierBy* clone() const override;

protected:
    BezierBy() = default;

    [[nodiscard]] bool initWithDuration(float duration, const BezierConfig& config);

    BezierConfig _config;
    Point _startPosition;
    Point _previousPosition;
};

class BezierTo : public BezierBy {
public:
    /// A new autoreleased curve through absolute points.
    static BezierTo* create(float duration, const BezierConfig& config);

    /// Also makes the points relative to the target's current position.
    void startWithTarget(Node* target) override;
    /// Null: an absolute curve has no reverse.
    BezierBy* reverse() override;
    BezierTo* clone() const override;

private:
    BezierTo() = default;

    BezierConfig _toConfig;
};

} // namespace engine
