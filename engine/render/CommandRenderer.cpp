#include "engine/render/CommandRenderer.h"

#include "engine/base/Fail.h"
#include "engine/base/Log.h"
#include "engine/base/Mat4.h"
#include "engine/render/CustomCommand.h"
#include "engine/render/BatchCommand.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/GroupCommand.h"
#include "engine/render/GroupCommandManager.h"
#include "engine/render/QuadCommand.h"
#include "engine/render/RenderStats.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstddef>

namespace engine {
namespace {
constexpr std::size_t INDEX_COUNT =
    std::size_t(CommandRenderer::QUAD_BUFFER_CAPACITY) * CommandRenderer::INDICES_PER_QUAD;
static_assert(4 * CommandRenderer::QUAD_BUFFER_CAPACITY <= 65536, "16-bit indices must reach every vertex");

/// Batched quad commands reserved up front, so a usual frame never grows the list.
constexpr std::size_t BATCHED_COMMANDS_RESERVED = 64;

void fillQuadIndices(std::vector<std::uint16_t>& indices)
{
    indices.resize(INDEX_COUNT);
    for (std::size_t quad = 0; quad < std::size_t(CommandRenderer::QUAD_BUFFER_CAPACITY); ++quad) {
        const auto first = static_cast<std::uint16_t>(4 * quad);
        std::uint16_t* out = &indices[6 * quad];
        // (top-left, bottom-left, top-right) and (bottom-right, top-right, bottom-left)
        out[0] = first;
        out[1] = first + 1;
        out[2] = first + 2;
        out[3] = first + 3;
        out[4] = first + 2;
        out[5] = first + 1;
    }
}

/// `in` moved to world space by `modelView` (x, y, z, 1; no division by w).
TexturedVertex transformedVertex(const Mat4& modelView, const TexturedVertex& in)
{
    const float* m = modelView.m;
    const float x = in.position.x;
    const float y = in.position.y;
    const float z = in.position.z;
    TexturedVertex out = in;
    out.position.x = m[0] * x + m[4] * y + m[8] * z + m[12];
    out.position.y = m[1] * x + m[5] * y + m[9] * z + m[13];
    out.position.z = m[2] * x + m[6] * y + m[10] * z + m[14];
    return out;
}

/// `count` quads from `in`, moved to world space, into `out`: one pass, so
/// each quad is read once and written once.
void copyTransformedQuads(const Mat4& modelView, const TexturedQuad* in, TexturedQuad* out, int count)
{
    for (int i = 0; i < count; ++i) {
        out[i].topLeft = transformedVertex(modelView, in[i].topLeft);
        out[i].bottomLeft = transformedVertex(modelView, in[i].bottomLeft);
        out[i].topRight = transformedVertex(modelView, in[i].topRight);
        out[i].bottomRight = transformedVertex(modelView, in[i].bottomRight);
    }
}

/// Point the three built-in attributes at the bound vertex buffer's quads.
void pointAttributesAtQuads()
{
    constexpr GLsizei stride = sizeof(TexturedVertex);
    GLStateCache::enableVertexAttribs(GLStateCache::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(TexturedVertex, position)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(TexturedVertex, color)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORDS, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(TexturedVertex, texCoord)));
}
} // namespace

CommandRenderer::CommandRenderer()
    : _commandGroupStack{0}, _renderStack{RenderStackEntry{}}, _renderQueues(1),
      _quadBuffer(QUAD_BUFFER_CAPACITY)
{
    _batchedQuads.reserve(BATCHED_COMMANDS_RESERVED);
    GroupCommandManager::getInstance()->attachRenderer(this);
}

CommandRenderer::~CommandRenderer()
{
    GroupCommandManager::getInstance()->detachRenderer(this);
    if (_glObjectsReady) {
        const GLuint buffers[] = {_vertexBufferObject, _indexBufferObject};
        glDeleteBuffers(2, buffers);
    }
}

void CommandRenderer::initGLObjects()
{
    if (_glObjectsReady)
        return;
    _mapsVertexBuffer = (GLEW_VERSION_3_0 || GLEW_ARB_map_buffer_range) && glMapBufferRange &&
                        glFlushMappedBufferRange && glUnmapBuffer;
    fillQuadIndices(_indexBuffer);
    GLuint buffers[2] = {};
    glGenBuffers(2, buffers);
    _vertexBufferObject = buffers[0];
    _indexBufferObject = buffers[1];
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBufferObject);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(TexturedQuad) * _quadBuffer.size()),
                 _quadBuffer.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBufferObject);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(sizeof(std::uint16_t) * _indexBuffer.size()),
                 _indexBuffer.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    _glObjectsReady = true;
}

void CommandRenderer::addCommand(RenderCommand* command)
{
    const int queueId = _commandGroupStack.back();
    if (!command || !isQueueId(queueId))
        ENGINE_FAIL_VOID("a command for render queue %d is dropped", queueId);
    _renderQueues[std::size_t(queueId)].push(command);
}

void CommandRenderer::pushGroup(int renderQueueId)
{
    _commandGroupStack.push_back(renderQueueId);
}

void CommandRenderer::popGroup()
{
    // The main queue stays at the bottom: without it nothing could be queued.
    if (_commandGroupStack.size() <= 1)
        ENGINE_FAIL_VOID("no matching pushGroup");
    _commandGroupStack.pop_back();
}

int CommandRenderer::createRenderQueue()
{
    _renderQueues.emplace_back();
    return static_cast<int>(_renderQueues.size() - 1);
}

void CommandRenderer::render()
{
    if (_glObjectsReady) {
        RenderStats::resetDrawStats();
        for (RenderQueue& queue : _renderQueues)
            queue.sort();
        while (!_renderStack.empty()) {
            const bool reachedEnd = walkTopQueue();
            flushQuads();
            if (reachedEnd)
                _renderStack.pop_back();
        }
    }
    resetRenderPass();
}

bool CommandRenderer::walkTopQueue()
{
    const RenderStackEntry top = _renderStack.back();
    const auto queueIndex = std::size_t(top.renderQueueId);
    // The queue is looked up afresh for every command: a callback may create
    // queues or queue commands while the walk is under way.
    for (std::size_t i = top.nextIndex; i < _renderQueues[queueIndex].size(); ++i) {
        RenderCommand* command = _renderQueues[queueIndex].at(i);
        switch (command->getType()) {
        case RenderCommand::Type::Quad:
            batchQuadCommand(static_cast<const QuadCommand*>(command));
            break;
        case RenderCommand::Type::Custom:
            interruptBatching();
            static_cast<const CustomCommand*>(command)->execute();
            break;
        case RenderCommand::Type::Batch:
            interruptBatching();
            static_cast<const BatchCommand*>(command)->execute();
            break;
        case RenderCommand::Type::Group:
            interruptBatching();
            if (enterGroup(command, i + 1))
                return false;
            break;
        default:
            interruptBatching();
            break;
        }
    }
    return true;
}

bool CommandRenderer::enterGroup(RenderCommand* command, std::size_t nextIndex)
{
    const int queueId = static_cast<const GroupCommand*>(command)->getRenderQueueId();
    // A queue already being walked would be walked again forever.
    if (!isQueueId(queueId) || isBeingWalked(queueId))
        ENGINE_FAIL(false, "a group command with render queue %d is skipped", queueId);
    _renderStack.back().nextIndex = nextIndex;
    _renderStack.push_back(RenderStackEntry{queueId, 0});
    return true;
}

void CommandRenderer::interruptBatching()
{
    flushQuads();
    _materialApplied = false;
}

void CommandRenderer::batchQuadCommand(const QuadCommand* command)
{
    const int total = command->getQuadCount();
    if (total <= 0 || !command->getQuads())
        return;
    // A command that fits a buffer is kept whole; a larger one is split
    // anyway, so it fills what is left first rather than flushing early.
    if (total <= QUAD_BUFFER_CAPACITY && total > QUAD_BUFFER_CAPACITY - _quadCount)
        flushQuads();
    // NOTE: a command larger than the whole buffer goes in buffer-sized parts,
    // each drawn by its own flush.
    for (int first = 0, count = 0; first < total; first += count) {
        if (_quadCount == QUAD_BUFFER_CAPACITY)
            flushQuads();
        count = std::min(total - first, QUAD_BUFFER_CAPACITY - _quadCount);
        appendQuads(command, first, count);
    }
}

void CommandRenderer::appendQuads(const QuadCommand* command, int first, int count)
{
    if (!_quadDestination)
        _quadDestination = beginQuadWrites();
    copyTransformedQuads(command->getModelView(), command->getQuads() + first, _quadDestination + _quadCount, count);
    // A command of the material before it joins its entry: the flush walks
    // one entry per run of a material, not one per command.
    if (!_batchedQuads.empty() && _batchedQuads.back().command->getMaterialId() == command->getMaterialId())
        _batchedQuads.back().quadCount += count;
    else
        _batchedQuads.push_back(BatchedQuads{command, count});
    _quadCount += count;
}

TexturedQuad* CommandRenderer::beginQuadWrites()
{
    if (!_mapsVertexBuffer)
        return _quadBuffer.data();
    // The whole buffer is given up (the driver may hand out fresh storage
    // while earlier draws still read the old one), and the quads are moved to
    // world space straight into it: no second copy by the driver.
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBufferObject);
    void* mapped = glMapBufferRange(GL_ARRAY_BUFFER, 0, GLsizeiptr(sizeof(TexturedQuad) * _quadBuffer.size()),
                                    GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_FLUSH_EXPLICIT_BIT);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (mapped) {
        _vertexBufferMapped = true;
        return static_cast<TexturedQuad*>(mapped);
    }
    log("CommandRenderer: the vertex buffer cannot be mapped; quads go through a copy from now on");
    _mapsVertexBuffer = false;
    return _quadBuffer.data();
}

/// False when a mapped buffer lost its contents (the driver may say so at unmap): nothing to draw then.
bool CommandRenderer::finishQuadWrites()
{
    const auto bytes = GLsizeiptr(sizeof(TexturedQuad) * std::size_t(_quadCount));
    _quadDestination = nullptr;
    if (!_vertexBufferMapped) {
        glBufferData(GL_ARRAY_BUFFER, bytes, _quadBuffer.data(), GL_DYNAMIC_DRAW);
        return true;
    }
    _vertexBufferMapped = false;
    glFlushMappedBufferRange(GL_ARRAY_BUFFER, 0, bytes);
    if (glUnmapBuffer(GL_ARRAY_BUFFER) == GL_TRUE)
        return true;
    ENGINE_FAIL(false, "the vertex buffer's contents were lost; %d quads are not drawn", _quadCount);
}

void CommandRenderer::flushQuads()
{
    if (_quadCount < 1 || _batchedQuads.empty())
        return;
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBufferObject);
    if (finishQuadWrites())
        drawBatchedRuns();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    _batchedQuads.clear();
    _quadCount = 0;
}

void CommandRenderer::drawBatchedRuns()
{
    pointAttributesAtQuads();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBufferObject);

    int runStart = 0;
    int runLength = 0;
    for (const BatchedQuads& batched : _batchedQuads) {
        const std::uint32_t materialId = batched.command->getMaterialId();
        if (!_materialApplied || materialId != _lastMaterialId) {
            drawRun(runStart, runLength);
            runStart += runLength;
            runLength = 0;
            batched.command->applyMaterial();
            _lastMaterialId = materialId;
            _materialApplied = true;
        }
        runLength += batched.quadCount;
    }
    drawRun(runStart, runLength);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void CommandRenderer::drawRun(int runStart, int runLength)
{
    if (runLength <= 0)
        return;
    const auto indexCount = static_cast<unsigned int>(runLength * INDICES_PER_QUAD);
    const std::size_t byteOffset = std::size_t(runStart) * INDICES_PER_QUAD * sizeof(std::uint16_t);
    glDrawElements(GL_TRIANGLES, GLsizei(indexCount), GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(byteOffset));
    RenderStats::addDrawStats(1, indexCount);
}

void CommandRenderer::resetRenderPass()
{
    for (RenderQueue& queue : _renderQueues)
        queue.clear();
    _renderStack.assign(1, RenderStackEntry{});
    _lastMaterialId = 0;
    _materialApplied = false;
}

bool CommandRenderer::isQueueId(int renderQueueId) const
{
    return renderQueueId >= 0 && std::size_t(renderQueueId) < _renderQueues.size();
}

bool CommandRenderer::isBeingWalked(int renderQueueId) const
{
    return std::any_of(_renderStack.begin(), _renderStack.end(), [renderQueueId](const RenderStackEntry& entry) {
        return entry.renderQueueId == renderQueueId;
    });
}

unsigned int CommandRenderer::getDrawCallCount() const
{
    return RenderStats::getDrawCallCount();
}

unsigned int CommandRenderer::getDrawnVertexCount() const
{
    return RenderStats::getDrawnVertexCount();
}

void CommandRenderer::addDrawStats(unsigned int drawCalls, unsigned int vertices)
{
    RenderStats::addDrawStats(drawCalls, vertices);
}

} // namespace engine
