#pragma once
/// The window every benchmark draws into: its GL view handed to the Director,
/// with the buffer swap not waiting for the display.

namespace engine {
class Director;
}

namespace bench {

/// Open a `width` × `height` window titled `title` and attach it to the
/// Director; the Director, or null (with a line on standard error).
engine::Director* openWindow(const char* title, float width, float height);

} // namespace bench
