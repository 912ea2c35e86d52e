#pragma once
/// Draws the frame from the commands that nodes queue while the scene is visited.
///
/// `render` sorts each render queue by global order and walks it. Consecutive
/// quad commands are moved to world space on the CPU into one fixed buffer and
/// drawn with one indexed draw call per run of equal material ids. Where the
/// context can map buffer ranges, that buffer is the GL vertex buffer itself,
/// mapped from the first quad to the flush; elsewhere a CPU copy is uploaded
/// once per flush. Custom, batch and group commands draw the pending
/// quads first. A group's queue is drawn, whole, where the group falls.
///
/// Borrows every queued command until the end of the render pass. The
/// Director owns the one renderer; it attaches itself to the
/// `GroupCommandManager` for its lifetime. Main thread only.
///
/// Usage:
/// \code
/// CommandRenderer renderer;       // no GL call
/// renderer.initGLObjects();       // once a GL context is current
/// renderer.addCommand(&command);  // during the visit
/// renderer.render();              // once per frame; leaves every queue empty
/// \endcode

#include "engine/render/RenderQueue.h"
#include "engine/render/TexturedQuad.h"

#include <cstdint>
#include <vector>

namespace engine {

class QuadCommand;
class RenderCommand;

class CommandRenderer {
public:
    /// Quads the CPU and GPU buffers hold: the most that 16-bit indices reach.
    static constexpr int QUAD_BUFFER_CAPACITY = 10922;
    static constexpr int INDICES_PER_QUAD = 6;

    /// Where a group's walk stopped: the queue and the next command to draw.
    struct RenderStackEntry {
        int renderQueueId = 0;
        std::size_t nextIndex = 0;
    };

    /// Queue 0 and both stacks ready, the quad buffer zeroed. No GL call.
    CommandRenderer();

    /// Deletes the GL buffers when they were made; the context must still be current.
    ~CommandRenderer();

    CommandRenderer(const CommandRenderer&) = delete;
    CommandRenderer& operator=(const CommandRenderer&) = delete;

    /// Make the vertex and index buffers; once a GL context is current.
    /// Until then every render pass drops what was queued.
    void initGLObjects();

    /// Queue `command` (borrowed until the end of the render pass) in the
    /// render queue on top of the group stack.
    void addCommand(RenderCommand* command);

    /// Queue the commands that follow into `renderQueueId` until `popGroup`.
    void pushGroup(int renderQueueId);

    /// Go back to the queue that was current before the last `pushGroup`.
    void popGroup();

    /// Append an empty render queue; returns its id.
    int createRenderQueue();

    /// Draw everything queued this frame, then empty every queue.
    void render();

    /// Draw the buffered quads and empty the buffer.
    void flushQuads();

    /// Draw calls of the last render pass, including those reported by others.
    unsigned int getDrawCallCount() const;

    /// Vertices (indices) drawn in the last render pass, including those reported by others.
    unsigned int getDrawnVertexCount() const;

    /// Count draws made outside the renderer's own batching.
    void addDrawStats(unsigned int drawCalls, unsigned int vertices);

private:
    /// Quads of consecutive commands of one material in the quad buffer; the
    /// first command's material draws them.
    struct BatchedQuads {
        const QuadCommand* command;
        int quadCount;
    };

    /// Walk the queue on top of the render stack from where it stopped; true
    /// when it reached the end, false when it stopped to enter a group.
    bool walkTopQueue();

    /// True when it pushed the group's queue on the render stack.
    bool enterGroup(RenderCommand* command, std::size_t nextIndex);

    /// Draw the pending quads and forget the material, before a command that
    /// sets GL state itself.
    void interruptBatching();

    void batchQuadCommand(const QuadCommand* command);
    void appendQuads(const QuadCommand* command, int first, int count);
    /// Where the next quads are written: the mapped vertex buffer, else the CPU copy.
    TexturedQuad* beginQuadWrites();
    bool finishQuadWrites();
    void drawBatchedRuns();
    void drawRun(int runStart, int runLength);
    void resetRenderPass();
    bool isQueueId(int renderQueueId) const;
    bool isBeingWalked(int renderQueueId) const;

    std::vector<int> _commandGroupStack;
    std::vector<RenderStackEntry> _renderStack;
    std::vector<RenderQueue> _renderQueues;
    std::uint32_t _lastMaterialId = 0;
    bool _materialApplied = false; ///< whether `_lastMaterialId` is current in GL
    std::vector<BatchedQuads> _batchedQuads;
    std::vector<TexturedQuad> _quadBuffer;
    std::vector<std::uint16_t> _indexBuffer;
    unsigned int _vertexBufferObject = 0;
    unsigned int _indexBufferObject = 0;
    TexturedQuad* _quadDestination = nullptr; ///< null until the first quads after a flush
    int _quadCount = 0;
    bool _glObjectsReady = false;
    bool _mapsVertexBuffer = false; ///< whether the context can map buffer ranges
    bool _vertexBufferMapped = false;
};

} // namespace engine
