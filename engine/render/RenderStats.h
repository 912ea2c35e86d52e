#pragma once
/// The frame's draw statistics: GL draw calls and the vertices they drew.
///
/// Every draw call is counted here, whether it comes from the renderer's own
/// quad batching or from code that draws by itself (primitives, colour layers,
/// texture atlases), so the statistics display shows the true cost of a frame.
/// The renderer resets the counters at the start of each render pass and its
/// accessors read them from here. Main thread only, no lock.
///
/// Usage:
/// \code
/// glDrawArrays(GL_TRIANGLE_FAN, 0, count);
/// RenderStats::addDrawStats(1, count);
/// \endcode

namespace engine::RenderStats {

/// Add `drawCalls` draw calls and `vertices` drawn vertices to this frame's counts.
void addDrawStats(unsigned int drawCalls, unsigned int vertices);

/// Draw calls counted since the last reset.
unsigned int getDrawCallCount();

/// Vertices counted since the last reset.
unsigned int getDrawnVertexCount();

/// Set both counts to 0 (the start of a render pass).
void resetDrawStats();

} // namespace engine::RenderStats
