/*
 * Keeps a CPU array of quads and a matching index array, and draws them from two GL buffers. Edits
 * change only the CPU array and widen one dirty range; the next draw binds the vertex buffer,
 * sends that range and issues a single indexed draw call. Setting up or resizing replaces both
 * arrays, refills the indices and uploads everything at once, which leaves the dirty range empty.
 * GL calls here act on whatever buffer is bound, so a bind must come before each upload or
 * attribute setup.
 */
#include "engine/render/TextureAtlas.h"

#include "engine/base/Fail.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/RenderStats.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TexturedQuad.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

constexpr int INDICES_PER_QUAD = 6;
constexpr int VERTEX_BUFFER = 0;
constexpr int INDEX_BUFFER = 1;

// With a buffer bound, GL reads its pointer arguments as byte offsets into that buffer, hence the
// cast from a number.
const void* byteOffset(std::size_t offset)
{
    return reinterpret_cast<const void*>(offset);
}

} // namespace

TextureAtlas::~TextureAtlas()
{
    freeArrays();
    // Both names are generated together, so testing one covers the pair.
    if (_buffers[VERTEX_BUFFER])
        glDeleteBuffers(2, _buffers);
}

std::string TextureAtlas::getDescription() const
{
    char text[64];
    std::snprintf(text, sizeof text, "<TextureAtlas | totalQuads = %d>", _totalQuads);
    return text;
}

bool TextureAtlas::initWithTexture(Texture2D* texture, int capacity)
{
    TexturedQuad* quads = nullptr;
    std::uint16_t* indices = nullptr;
    if (!allocateArrays(capacity, quads, indices)) {
        setTexture(nullptr);
        return false;
    }
    // Old arrays go only once the new ones exist; on a first call they are null and freeing them
    // does nothing.
    freeArrays();
    _quads = quads;
    _indices = indices;
    _capacity = capacity;
    _totalQuads = 0;
    setTexture(texture);
    // Needs `_indices` and `_capacity` already set, and must run before the upload that copies the
    // indices to the GPU.
    fillIndices();
    uploadBuffers();
    return true;
}

void TextureAtlas::uploadBuffers()
{
    // The names are made once and reused, so a later resize only replaces their storage.
    if (!_buffers[VERTEX_BUFFER])
        glGenBuffers(2, _buffers);
    glBindBuffer(GL_ARRAY_BUFFER, _buffers[VERTEX_BUFFER]);
    storeAllQuads();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffers[INDEX_BUFFER]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(sizeof(std::uint16_t) * INDICES_PER_QUAD * _capacity), _indices,
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    _dirtyStart = _dirtyEnd = 0;
}

void TextureAtlas::storeQuad(const TexturedQuad* quad, int index)
{
    if (!quad || index < 0 || index >= _capacity)
        ENGINE_FAIL_VOID("cannot store a quad at %d of a capacity of %d", index, _capacity);
    _quads[index] = *quad;
    // Storing past the total also brings the slots between into use with whatever they hold: index
    // 5 with a total of 2 gives 6, counting slots 2 to 4.
    _totalQuads = std::max(_totalQuads, index + 1);
    markDirty(index, index + 1);
}

void TextureAtlas::insertQuad(const TexturedQuad* quad, int index)
{
    if (!quad || _totalQuads >= _capacity || index < 0 || index > _totalQuads)
        ENGINE_FAIL_VOID("cannot insert a quad at %d with %d of %d in use", index, _totalQuads, _capacity);
    // The ranges overlap, so memmove is required. With 5 quads and index 2, quads 2 to 4 move to 3
    // to 5, and the dirty range becomes [2, 6).
    std::memmove(_quads + index + 1, _quads + index, sizeof(TexturedQuad) * (_totalQuads - index));
    _quads[index] = *quad;
    ++_totalQuads;
    markDirty(index, _totalQuads);
}

void TextureAtlas::removeQuadAtIndex(int index)
{
    if (index < 0 || index >= _totalQuads)
        ENGINE_FAIL_VOID("no quad %d to remove, %d in use", index, _totalQuads);
    std::memmove(_quads + index, _quads + index + 1, sizeof(TexturedQuad) * (_totalQuads - index - 1));
    --_totalQuads;
    // The total is already reduced, so the vacated last slot is not sent; removing the last quad
    // gives an empty range and marks nothing.
    markDirty(index, _totalQuads);
}

void TextureAtlas::removeAllQuads()
{
    _totalQuads = 0;
}

// A negative count shrinks the total. Nothing is marked dirty here, because `getQuadsForUpdate`
// already marked the whole array.
void TextureAtlas::increaseTotalQuadsBy(int count)
{
    // Comparing against differences keeps a huge count from overflowing the sum.
    if (count < -_totalQuads || count > _capacity - _totalQuads)
        ENGINE_FAIL_VOID("%d more quads do not fit, %d of %d in use", count, _totalQuads, _capacity);
    _totalQuads += count;
}

bool TextureAtlas::resizeCapacity(int capacity)
{
    if (capacity == _capacity)
        return true;
    TexturedQuad* quads = nullptr;
    std::uint16_t* indices = nullptr;
    // The new arrays are made beside the old ones, so that a failure leaves
    // the atlas exactly as it was.
    if (!allocateArrays(capacity, quads, indices))
        return false;
    // Copies by capacity rather than by total, so quads written but not yet counted survive too.
    const int kept = std::min(_capacity, capacity);
    if (kept > 0)
        std::memcpy(quads, _quads, sizeof(TexturedQuad) * kept);
    freeArrays();
    _quads = quads;
    _indices = indices;
    _capacity = capacity;
    _totalQuads = std::min(_totalQuads, capacity);
    fillIndices();
    uploadBuffers();
    return true;
}

// The range is marked at the call, not at the write: call again for edits made after a draw. The
// pointer dies when the arrays are replaced.
TexturedQuad* TextureAtlas::getQuadsForUpdate()
{
    markDirty(0, _capacity);
    return _quads;
}

void TextureAtlas::setTexture(Texture2D* texture)
{
    _texture.reset(texture);
}

void TextureAtlas::drawQuadRange(int count, int start)
{
    if (count == 0)
        return;
    // The limit is the capacity, not the total, and the subtraction avoids overflowing start +
    // count.
    if (count < 0 || start < 0 || start > _capacity - count)
        ENGINE_FAIL_VOID("cannot draw %d quads from %d of a capacity of %d", count, start, _capacity);
    GLStateCache::bindTexture2D(_texture ? _texture->getName() : 0);
    glBindBuffer(GL_ARRAY_BUFFER, _buffers[VERTEX_BUFFER]);
    // Must follow the vertex buffer bind, and precede the draw that reads the data.
    uploadDirtyQuads();
    GLStateCache::enableVertexAttribs(GLStateCache::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    setVertexAttribPointers();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffers[INDEX_BUFFER]);
    const int indexCount = count * INDICES_PER_QUAD;
    // The offset is in bytes: 3 quads from quad 2 draw 18 indices starting at byte 24.
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT,
                   byteOffset(sizeof(std::uint16_t) * INDICES_PER_QUAD * static_cast<std::size_t>(start)));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    RenderStats::addDrawStats(1, static_cast<unsigned int>(indexCount));
}

void TextureAtlas::drawAllQuads()
{
    drawQuadRange(_totalQuads, 0);
}

bool TextureAtlas::allocateArrays(int capacity, TexturedQuad*& quads, std::uint16_t*& indices) const
{
    if (capacity < 0 || capacity > MAX_CAPACITY)
        ENGINE_FAIL(false, "a capacity of %d is outside 0 to %d", capacity, MAX_CAPACITY);
    // Success with both outputs untouched, so callers pass them in as null.
    if (capacity == 0)
        return true;
    quads = static_cast<TexturedQuad*>(std::calloc(static_cast<std::size_t>(capacity), sizeof(TexturedQuad)));
    indices = static_cast<std::uint16_t*>(
        std::calloc(static_cast<std::size_t>(capacity) * INDICES_PER_QUAD, sizeof(std::uint16_t)));
    if (quads && indices)
        return true;
    std::free(quads);
    std::free(indices);
    // Either allocation may have succeeded alone; clearing both leaves the caller no freed
    // pointer.
    quads = nullptr;
    indices = nullptr;
    ENGINE_FAIL(false, "cannot allocate %d quads", capacity);
}

void TextureAtlas::freeArrays()
{
    std::free(_quads);
    std::free(_indices);
    _quads = nullptr;
    _indices = nullptr;
}

void TextureAtlas::fillIndices()
{
    // Two triangles share the edge between corners 1 and 2 and wind the same way. Quad 1 gets 4,
    // 5, 6, 7, 6, 5; the last quad allowed, 16383, ends at vertex 65535, the 16-bit limit.
    static constexpr std::uint16_t PATTERN[INDICES_PER_QUAD] = {0, 1, 2, 3, 2, 1};
    for (int quad = 0; quad < _capacity; ++quad)
        for (int corner = 0; corner < INDICES_PER_QUAD; ++corner)
            _indices[quad * INDICES_PER_QUAD + corner] = static_cast<std::uint16_t>(quad * 4 + PATTERN[corner]);
}

void TextureAtlas::markDirty(int start, int end)
{
    if (start >= end)
        return;
    if (_dirtyStart >= _dirtyEnd) {
        _dirtyStart = start;
        _dirtyEnd = end;
        return;
    }
    // One range covers both changes and the gap between them: [0, 1) and [9, 10) become [0, 10).
    _dirtyStart = std::min(_dirtyStart, start);
    _dirtyEnd = std::max(_dirtyEnd, end);
}

// Every changed quad goes up, not only the drawn range: an owner that draws
// part of the atlas must still find the other quads current next time.
void TextureAtlas::uploadDirtyQuads()
{
    if (_dirtyStart >= _dirtyEnd)
        return;
    // NOTE: when every quad in use changed, the buffer is given new storage
    // instead: a partial update must wait for the draws still reading the old
    // contents, a new store need not.
    if (_dirtyStart == 0 && _dirtyEnd >= _totalQuads) {
        storeAllQuads();
        _dirtyStart = _dirtyEnd = 0;
        return;
    }
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(sizeof(TexturedQuad) * _dirtyStart),
                    static_cast<GLsizeiptr>(sizeof(TexturedQuad) * (_dirtyEnd - _dirtyStart)), _quads + _dirtyStart);
    _dirtyStart = _dirtyEnd = 0;
}

// Sized by capacity, not total, so later partial uploads of any valid slot stay inside the
// storage.
void TextureAtlas::storeAllQuads()
{
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(TexturedQuad) * _capacity), _quads,
                 GL_DYNAMIC_DRAW);
}

void TextureAtlas::setVertexAttribPointers()
{
    constexpr GLsizei stride = sizeof(TexturedVertex);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          byteOffset(offsetof(TexturedVertex, position)));
    // Normalised, so a colour byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          byteOffset(offsetof(TexturedVertex, color)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORDS, 2, GL_FLOAT, GL_FALSE, stride,
                          byteOffset(offsetof(TexturedVertex, texCoord)));
}

} // namespace engine
