#pragma once
/// What the benchmarks that run the engine's Director share: its window with
/// vsync off, textures made from pixels, the measured frame loop that also
/// counts draw calls, and the purge at the end.

#include "common/FrameTimes.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {
class Director;
class Texture2D;
} // namespace engine

namespace bench {

/// A `width` × `height` window titled `title`, vsync off, attached to the
/// Director; null (with a line on standard error) when there is no window.
engine::Director* openDirectorWindow(const char* title, float width, float height);

/// `runFrames` of `update` followed by one Director frame (update, visit,
/// render, swap); `drawCallsPerFrame` := the mean draw calls of the measured frames.
FrameTimes runDirectorFrames(engine::Director* director, int frames, const std::function<void()>& update,
                             double& drawCallsPerFrame);

/// A texture of `width` × `height` RGBA8888 `pixels` (not premultiplied);
/// the caller holds the one reference. Null when it cannot be made.
engine::Texture2D* textureFromPixels(const std::vector<std::uint8_t>& pixels, int width, int height);

/// End the Director and run its purge frame; nothing for null.
void closeDirector(engine::Director* director);

} // namespace bench
