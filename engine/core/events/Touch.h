#pragma once
/// One finger (here: the left mouse button) on the view, from press to release.
///
/// The window bridge makes one per active slot of its touch table, stores each
/// new location and releases the touch when it ends. Locations are kept in view
/// coordinates: design-resolution points with y growing downwards.

#include "engine/base/Point.h"
#include "engine/base/Ref.h"

#include <functional>

namespace engine {

class Touch : public Ref {
public:
    /// The creator owns the one reference.
    Touch();

    /// Store a new location for slot `id`: the current point becomes the
    /// previous one, and the first location ever stored is also the start point.
    void setTouchInfo(int id, float x, float y);

    /// The slot of the touch in the platform's touch table, 0 to 4.
    int getId() const { return _id; }

    /// The current location in view coordinates.
    Point getLocationInView() const { return _point; }

    /// The location before the last update, in view coordinates.
    Point getPreviousLocationInView() const { return _prevPoint; }

    /// The first location, in view coordinates.
    Point getStartLocationInView() const { return _startPoint; }

    /// Turns a view location into GL coordinates.
    using LocationConverter = std::function<Point(const Point&)>;

    /// The conversion every touch uses; the Director hands in its own when it
    /// is made and takes it back when it goes. Without one, locations stay as
    /// they are in the view.
    static void setLocationConverter(LocationConverter converter);

    /// The current location in GL coordinates (through the location converter).
    Point getLocation() const;

    /// The first location in GL coordinates (through the location converter).
    Point getStartLocation() const;

private:
    int _id = 0;
    bool _startPointCaptured = false;
    Point _startPoint;
    Point _point;
    Point _prevPoint;
};

} // namespace engine
