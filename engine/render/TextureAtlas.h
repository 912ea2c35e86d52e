#pragma once
/// An array of textured quads that all sample one texture, with the index
/// array that draws them and the GPU buffers that mirror both.
///
/// The owner edits the quads in CPU memory (store, insert, remove, or write
/// through `getQuadsForUpdate`); the atlas remembers the range of quads that
/// changed and sends it in one sub-buffer upload at the next draw. Quads in
/// use are always the first `getTotalQuads` of the array. Indices are 16-bit,
/// so an atlas holds at most MAX_CAPACITY quads. The owner sets the program,
/// its uniforms and the blend pair before drawing. Main thread only.
///
/// Usage:
/// \code
/// auto* atlas = new engine::TextureAtlas();
/// if (atlas->initWithTexture(texture, 29)) { // retains the texture
///     atlas->insertQuad(&quad, 0);
///     program->use();
///     program->setBuiltinUniforms();
///     atlas->drawAllQuads();
/// }
/// atlas->release();
/// \endcode

#include "engine/base/RefPtr.h"
#include "engine/base/Ref.h"

#include <cstdint>
#include <string>

namespace engine {

class Texture2D;
struct TexturedQuad;

class TextureAtlas : public Ref {
public:
    /// Most quads an atlas holds: 16-bit indices address 65536 vertices.
    static constexpr int MAX_CAPACITY = 65536 / 4;

    /// No arrays, no texture, no quads.
    TextureAtlas() = default;

    /// Frees both arrays, deletes the GL buffers and releases the texture.
    ~TextureAtlas() override;

    /// "<TextureAtlas | totalQuads = N>".
    virtual std::string getDescription() const;

    /// Allocate `capacity` zero quads with their indices, make the GL buffers
    /// and upload both arrays. Retains `texture` (may be null). False, with no
    /// arrays and no texture kept, when `capacity` is negative or above
    /// MAX_CAPACITY or an allocation fails.
    [[nodiscard]] bool initWithTexture(Texture2D* texture, int capacity);

    /// Send every quad and index to the GL buffers; nothing is dirty afterwards.
    void uploadBuffers();

    /// quads[index] := *quad; the total grows to index + 1 when it was below.
    /// Ignored (and logged) when `index` is outside the capacity.
    void storeQuad(const TexturedQuad* quad, int index);

    /// Insert *quad at `index` (0 to total), moving the quads after it up by
    /// one. Ignored (and logged) when the atlas is full or `index` is past the total.
    void insertQuad(const TexturedQuad* quad, int index);

    /// Remove the quad at `index`, moving the quads after it down by one.
    /// Ignored (and logged) when `index` is not a quad in use.
    void removeQuadAtIndex(int index);

    /// Forget every quad in use; the array keeps its bytes.
    void removeAllQuads();

    /// Count `count` more quads in use, written by the owner through
    /// `getQuadsForUpdate`. Ignored (and logged) when the total would leave 0
    /// to the capacity.
    void increaseTotalQuadsBy(int count);

    /// Grow or shrink to `capacity` quads, keeping the first ones (new quads
    /// are zero) and cutting the total to fit. False, with the old arrays,
    /// total and capacity kept, when `capacity` is negative or above
    /// MAX_CAPACITY or an allocation fails.
    [[nodiscard]] bool resizeCapacity(int capacity);

    /// The quad array, for the owner to write; marks every quad as changed.
    TexturedQuad* getQuadsForUpdate();

    /// The quad array, read only; null before `initWithTexture`.
    const TexturedQuad* getQuads() const { return _quads; }

    /// The index array, 6 per quad; null before `initWithTexture`.
    const std::uint16_t* getIndices() const { return _indices; }

    int getTotalQuads() const { return _totalQuads; }
    int getCapacity() const { return _capacity; }

    /// The texture the quads sample; not retained for the caller.
    Texture2D* getTexture() const { return _texture.get(); }

    /// Retain `texture` and release the previous one.
    void setTexture(Texture2D* texture);

    /// Draw `count` quads from quad `start` with the current program and blend
    /// pair, after uploading the quads that changed. Nothing at all (no GL
    /// call, no statistic) for a count of 0. Ignored (and logged) when the
    /// range leaves the capacity.
    void drawQuadRange(int count, int start);

    /// `drawQuadRange` (total, 0).
    void drawAllQuads();

private:
    bool allocateArrays(int capacity, TexturedQuad*& quads, std::uint16_t*& indices) const;
    void freeArrays();
    void fillIndices();
    void markDirty(int start, int end);
    void uploadDirtyQuads();
    /// Give the bound vertex buffer new storage holding every quad.
    void storeAllQuads();
    static void setVertexAttribPointers();

    std::uint16_t* _indices = nullptr; // malloc
    unsigned int _buffers[2] = {0, 0}; // vertex buffer, index buffer
    // Quads [_dirtyStart, _dirtyEnd) changed since the last upload.
    int _dirtyStart = 0;
    int _dirtyEnd = 0;
    int _totalQuads = 0;
    int _capacity = 0;
    RefPtr<Texture2D> _texture;
    TexturedQuad* _quads = nullptr; // malloc
};

} // namespace engine
