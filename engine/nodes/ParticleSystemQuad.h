#pragma once
/// A particle system that draws each live particle as one textured quad, all
/// of them with one quad command per frame.
///
/// The quads are written in node space during the update; the renderer moves
/// them to world space and joins consecutive systems (and sprites) of one
/// texture, program and blend pair into one draw call.
///
/// NOTE: the quads reach the GPU only through the renderer's shared buffer,
/// so the system keeps no vertex or index buffer of its own and `postStep`
/// uploads nothing. The 16-bit `indices` are kept in the quad pattern but
/// nothing reads them: above 16,384 particles their values would wrap.
///
/// Ownership: retains its texture (see ParticleSystem). Main thread only.

#include "engine/base/Rect.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/render/QuadCommand.h"
#include "engine/render/TexturedQuad.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class ParticleSystemQuad : public ParticleSystem {
public:
    /// "<ParticleSystemQuad | Tag = %d, Total Particles = %d>".
    std::string getDescription() const override;

    /// The base set-up, then one zeroed quad and six indices per particle and
    /// the projection-only program; false (logged) with nothing changed for a
    /// negative count or when memory runs out.
    [[nodiscard]] bool initWithTotalParticles(int totalParticles) override;

    /// Texture coordinates of `rect` (points) of the texture on every quad;
    /// without a texture the rectangle's own size stands for it.
    void initTexCoordsWithRect(const Rect& rect);

    /// Retain a texture with another GL name and update the blend pair; then
    /// every quad shows the whole texture.
    void setTexture(Texture2D* texture) override;

    /// Grow every array when more than allocated (all or nothing: a failed
    /// allocation changes nothing), store the count, emit `totalParticles`
    /// over one `life` (a zero life keeps the rate, logged) and reset.
    void setTotalParticles(int totalParticles) override;

    /// Write quad `getParticleIdx()`: colour bytes (times alpha with
    /// opacity-modified RGB, clamped to 0..255), and corners `size` wide
    /// around `position`, turned by the particle's rotation.
    void updateQuadWithParticle(Particle* particle, const Point& position) override;

    /// Queue one quad command of the particles drawn by the last update that
    /// show in the window (those crossing its edge last); nothing when none show.
    void draw(CommandRenderer* renderer, const Mat4& transform, bool transformUpdated) override;

    /// One quad per allocated particle; the first `getParticleIdx()` are the
    /// last update's, in particle order until a draw rearranges them.
    const TexturedQuad* getQuads() const { return _quads.get(); }

protected:
    ParticleSystemQuad() = default;

    /// Fill the first `count` quads' indices: 4i, 4i+1, 4i+2, 4i+3, 4i+2, 4i+1.
    void fillIndices(int count);
    /// Move the quads that show whole in the window first, those on its edge
    /// after them and those outside it last; returns how many show.
    int arrangeQuadsForDrawing(const Mat4& transform);
    /// Every quad shows the whole texture; nothing without one.
    void initTexCoordsFromTexture();

    std::unique_ptr<TexturedQuad[]> _quads;
    std::unique_ptr<std::uint16_t[]> _indices;
    QuadCommand _quadCommand;
};

} // namespace engine

/// Usage (ParticleSmoke is the ready-made subclass):
/// \code
/// ParticleSmoke* smoke = ParticleSmoke::createWithTotalParticles(50);
/// smoke->setTexture(texture);                 // blend pair follows the texture
/// smoke->setBlendFunc(BlendFunc::ADDITIVE);   // added onto what is behind it
/// hero->addChildWithZOrder(smoke, -1);        // drawn behind her
/// \endcode
