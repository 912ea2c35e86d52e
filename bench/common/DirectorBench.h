#pragma once
/// What the benchmarks that run the engine's Director share: its window with
/// vsync off, the measured frame loop that also counts draw calls, and the
/// purge at the end.

#include "common/FrameTimes.h"

#include <functional>

namespace engine {
class Director;
} // namespace engine

namespace bench {

/// A `width` × `height` window titled `title`, vsync off, attached to the
/// Director; null (with a line on standard error) when there is no window.
engine::Director* openDirectorWindow(const char* title, float width, float height);

/// `runFrames` of `update` followed by one Director frame (update, visit,
/// render, swap); `drawCallsPerFrame` := the mean draw calls of the measured frames.
FrameTimes runDirectorFrames(engine::Director* director, int frames, const std::function<void()>& update,
                             double& drawCallsPerFrame);

/// End the Director and run its purge frame; nothing for null.
void closeDirector(engine::Director* director);

} // namespace bench
