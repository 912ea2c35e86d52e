#pragma once
/// The Director's visible rectangle as the menu screens place their widgets:
/// points given relative to its origin O, with its size (W, H) at hand.
///
/// Usage:
/// \code
/// const VisibleArea area;
/// button->setPosition(area.at(area.width() - 32, 126)); // (O.x + W − 32, O.y + 126)
/// \endcode

#include "engine/base/Point.h"
#include "engine/base/Size.h"

class VisibleArea {
public:
    /// Read from the Director now; zero without a view.
    VisibleArea();

    /// (O.x + dx, O.y + dy).
    engine::Point at(float dx, float dy) const { return engine::Point(_origin.x + dx, _origin.y + dy); }
    /// O + (W, H) × 0.5.
    engine::Point centre() const { return at(width() * 0.5f, height() * 0.5f); }

    float width() const { return _size.width; }
    float height() const { return _size.height; }

private:
    engine::Point _origin;
    engine::Size _size;
};
