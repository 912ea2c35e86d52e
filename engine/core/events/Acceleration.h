#pragma once
/// One accelerometer reading. No device of this platform produces one; the
/// record exists for the acceleration event and its listener.

namespace engine {

struct Acceleration {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
};

} // namespace engine
