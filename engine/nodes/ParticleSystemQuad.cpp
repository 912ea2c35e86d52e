/*
 * Turns live particles into textured quads and hands them to the renderer as one quad command.
 * Texture coordinates are the same in every quad, so they are written only when the texture, its
 * rectangle or the capacity changes, while updateQuadWithParticle rewrites colours and corners.
 * That is why draw may swap whole quads freely: no slot belongs to a particular particle. The quad
 * and index arrays must hold at least as many entries as the base class has allocated particles.
 */
#include "engine/nodes/ParticleSystemQuad.h"

#include "engine/base/Fail.h"
#include "engine/base/Log.h"
#include "engine/base/StringFormat.h"
#include "engine/core/Director.h"
#include "engine/nodes/ZeroedArray.h"
#include "engine/render/CommandRenderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

constexpr float RADIANS_PER_DEGREE = 0.017453292f;
constexpr int INDICES_PER_QUAD = 6;

/// A colour channel in 0..1 as a byte; out-of-range values (colours keep
/// changing for a whole life) are clamped rather than wrapped.
std::uint8_t channelByte(float value)
{
    // The clamp comes before the cast because converting a float outside the byte's range is
    // undefined in C++. The cast truncates: 0.5 gives 127, and 1.5 gives 255.
    return static_cast<std::uint8_t>(std::min(255.0f, std::max(0.0f, value * 255.0f)));
}

Color4B particleColor(const Color4F& c, bool opacityModifiesRGB)
{
    // The product is taken before clamping, so a red of 2.0 at alpha 0.5 still gives 255; red 0.8
    // at alpha 0.5 gives 102.
    if (opacityModifiesRGB)
        return Color4B(channelByte(c.r * c.a), channelByte(c.g * c.a), channelByte(c.b * c.a), channelByte(c.a));
    return Color4B(channelByte(c.r), channelByte(c.g), channelByte(c.b), channelByte(c.a));
}

enum class Placement { Inside, OnEdge, Outside };

/// Where `quad`, moved by the 2D part of `m`, falls against the window's rectangle of the world.
Placement placementOf(const TexturedQuad& quad, const float* m, const Size& window)
{
    // Starting from infinities lets the first corner set all four bounds.
    float left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
    for (const TexturedVertex* corner : {&quad.topLeft, &quad.bottomLeft, &quad.topRight, &quad.bottomRight}) {
        // The matrix is stored by columns: m[12] and m[13] hold the translation.
        const float x = m[0] * corner->position.x + m[4] * corner->position.y + m[12];
        const float y = m[1] * corner->position.x + m[5] * corner->position.y + m[13];
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
    }
    // A quad that only touches the window's border covers nothing in it and counts as outside.
    // This test comes first, so a quad shrunk to a point on the border is dropped too.
    if (right <= 0.0f || left >= window.width || top <= 0.0f || bottom >= window.height)
        return Placement::Outside;
    if (left >= 0.0f && right <= window.width && bottom >= 0.0f && top <= window.height)
        return Placement::Inside;
    return Placement::OnEdge;
}

unsigned int nameOf(const Texture2D* texture)
{
    // Zero is GL's name for no texture, so two null textures compare as equal in setTexture.
    return texture ? texture->getName() : 0;
}

} // namespace

std::string ParticleSystemQuad::getDescription() const
{
    return formatString("<ParticleSystemQuad | Tag = %d, Total Particles = %d>", _tag, getTotalParticles());
}

bool ParticleSystemQuad::initWithTotalParticles(int totalParticles)
{
    if (totalParticles < 0)
        ENGINE_FAIL(false, "refused a negative particle count %d", totalParticles);
    // Both arrays stay in locals until the base set-up has succeeded, so an early return leaves
    // the members as they were.
    auto quads = makeZeroedArray<TexturedQuad>(totalParticles);
    auto indices = makeZeroedArray<std::uint16_t>(totalParticles * INDICES_PER_QUAD);
    if (!quads || !indices)
        ENGINE_FAIL(false, "no memory for the quads of %d particles", totalParticles);
    if (!ParticleSystem::initWithTotalParticles(totalParticles))
        return false;
    _quads = std::move(quads);
    _indices = std::move(indices);
    fillIndices(totalParticles);
    setShaderProgram(ShaderCache::getInstance()->getProgram(BuiltinProgramKey::POSITION_TEXTURE_COLOR_NO_MVP));
    return true;
}

void ParticleSystemQuad::fillIndices(int count)
{
    // Corners 1 and 2 are the shared diagonal of the two triangles. Quad 2 gets 8, 9, 10, 11, 10,
    // 9.
    static constexpr std::uint16_t PATTERN[INDICES_PER_QUAD] = {0, 1, 2, 3, 2, 1};
    for (int quad = 0; quad < count; ++quad) {
        for (int k = 0; k < INDICES_PER_QUAD; ++k)
            _indices[std::size_t(quad * INDICES_PER_QUAD + k)] = static_cast<std::uint16_t>(quad * 4 + PATTERN[k]);
    }
}

void ParticleSystemQuad::setTotalParticles(int totalParticles)
{
    if (totalParticles < 0)
        ENGINE_FAIL_VOID("refused a negative particle count %d", totalParticles);
    // The arrays only grow. A smaller count keeps them, and a later rise within the allocated size
    // needs no memory.
    if (totalParticles > getAllocatedParticles()) {
        auto particles = makeZeroedArray<Particle>(totalParticles);
        auto quads = makeZeroedArray<TexturedQuad>(totalParticles);
        auto indices = makeZeroedArray<std::uint16_t>(totalParticles * INDICES_PER_QUAD);
        if (!particles || !quads || !indices)
            ENGINE_FAIL_VOID("no memory for %d particles", totalParticles);
        adoptParticles(std::move(particles), totalParticles);
        _quads = std::move(quads);
        _indices = std::move(indices);
        fillIndices(totalParticles);
        // The new quads are zeroed, so their texture coordinates must be written again once the
        // arrays are in place.
        initTexCoordsFromTexture();
    }
    ParticleSystem::setTotalParticles(totalParticles);
    // 200 particles over a life of 4 give a rate of 50. The test also keeps a zero life from being
    // divided by.
    if (getLife() > 0.0f)
        setEmissionRate(float(getTotalParticles()) / getLife());
    else
        log("ParticleSystemQuad: no life to spread %d particles over; the emission rate stays %g", totalParticles,
            double(getEmissionRate()));
    resetSystem();
}

// ---- texture --------------------------------------------------------------------------

void ParticleSystemQuad::setTexture(Texture2D* texture)
{
    // GL names are compared, not pointers: another object with the same name is not taken over,
    // though the coordinates are still reset to the whole texture.
    if (nameOf(texture) != nameOf(getTexture())) {
        ParticleSystem::setTexture(texture);
        updateBlendFunc();
    }
    initTexCoordsFromTexture();
}

void ParticleSystemQuad::initTexCoordsFromTexture()
{
    if (const Texture2D* texture = getTexture()) {
        const Size size = texture->getContentSize();
        initTexCoordsWithRect(Rect(0, 0, size.width, size.height));
    }
}

void ParticleSystemQuad::initTexCoordsWithRect(const Rect& rect)
{
    const float scale = Director::getInstance()->getContentScaleFactor();
    const Texture2D* texture = getTexture();
    const float wide = texture ? float(texture->getPixelsWide()) : rect.size.width;
    const float high = texture ? float(texture->getPixelsHigh()) : rect.size.height;
    if (wide <= 0.0f || high <= 0.0f)
        ENGINE_FAIL_VOID("no texture coordinates in an empty texture");
    // Points become pixels, then a fraction of the texture. At scale 2 in a texture 256 pixels
    // wide, x 32 and width 64 give left 0.25 and right 0.75.
    const float left = rect.origin.x * scale / wide;
    const float right = left + rect.size.width * scale / wide;
    const float top = rect.origin.y * scale / high;
    const float bottom = top + rect.size.height * scale / high;
    // Covers all allocated quads, not just the live ones, so a particle born later finds its
    // coordinates ready.
    for (int i = 0; i < getAllocatedParticles(); ++i) {
        TexturedQuad& quad = _quads[std::size_t(i)];
        quad.bottomLeft.texCoord = {left, bottom};
        quad.bottomRight.texCoord = {right, bottom};
        quad.topLeft.texCoord = {left, top};
        quad.topRight.texCoord = {right, top};
    }
}

// ---- quads ------------------------------------------------------------------------------

void ParticleSystemQuad::updateQuadWithParticle(Particle* particle, const Point& position)
{
    // The slot comes from the base class's running index, not from the particle, so this must be
    // called while that index stands at the particle being written.
    TexturedQuad& quad = _quads[std::size_t(getParticleIdx())];
    const Color4B color = particleColor(particle->color, isOpacityModifyRGB());
    quad.bottomLeft.color = quad.bottomRight.color = quad.topLeft.color = quad.topRight.color = color;

    const float h = particle->size / 2;
    const float x = position.x;
    const float y = position.y;
    // Unrotated particles skip the sine and cosine.
    if (particle->rotation == 0.0f) {
        quad.bottomLeft.position = {x - h, y - h, 0.0f};
        quad.bottomRight.position = {x + h, y - h, 0.0f};
        quad.topLeft.position = {x - h, y + h, 0.0f};
        quad.topRight.position = {x + h, y + h, 0.0f};
        return;
    }
    // NOTE: the four corners are turned by hand: cheaper than a matrix per particle.
    const float r = -particle->rotation * RADIANS_PER_DEGREE;
    // The angle was negated, so positive degrees turn clockwise with y pointing up: at 90 the
    // corner (h, h) lands at (h, -h).
    const float c = std::cos(r);
    const float s = std::sin(r);
    const auto corner = [&](float u, float v) { return Vertex3F{u * c - v * s + x, u * s + v * c + y, 0.0f}; };
    quad.bottomLeft.position = corner(-h, -h);
    quad.bottomRight.position = corner(h, -h);
    quad.topLeft.position = corner(-h, h);
    quad.topRight.position = corner(h, h);
}

int ParticleSystemQuad::arrangeQuadsForDrawing(const Mat4& transform)
{
    // NOTE: the driver's vertex stage clips a whole run of vertices on its
    // slow path as soon as one vertex in it lies outside the window: quads
    // scattered across the buffer that cross the edge (smoke drifting out
    // of view) would send nearly every run there. Particles are drawn in no
    // fixed order (a death moves the last one into its place), so the quads
    // on the edge are gathered behind the others and those wholly outside
    // are not drawn.
    const Size window = Director::getInstance()->getWinSize();
    TexturedQuad* quads = _quads.get();
    // Throughout the loop, quads before `inside` are wholly visible, those from there to `next`
    // cross the edge, those from `next` to `drawn` are untested, and those from `drawn` on are
    // outside. Edge, outside, inside ends as inside, edge, outside and returns 2.
    int inside = 0;
    int next = 0;
    int drawn = getParticleIdx();
    while (next < drawn) {
        switch (placementOf(quads[next], transform.m, window)) {
        case Placement::Inside:
            if (inside != next)
                std::swap(quads[inside], quads[next]);
            ++inside;
            ++next;
            break;
        case Placement::OnEdge:
            ++next;
            break;
        case Placement::Outside:
            // `next` stays put because the quad swapped into its place is still untested. Outside
            // quads are kept past `drawn`, so another draw before the next update can still find
            // them in view.
            --drawn;
            std::swap(quads[next], quads[drawn]);
            break;
        }
    }
    return drawn;
}

void ParticleSystemQuad::draw(CommandRenderer* renderer, const Mat4& transform, bool)
{
    if (getParticleIdx() <= 0 || !renderer)
        return;
    const int drawn = arrangeQuadsForDrawing(transform);
    if (drawn <= 0)
        return;
    // The count is `drawn`, not getParticleIdx(), which leaves out the quads outside the window.
    // The command is a member, so its address stays valid after draw returns.
    _quadCommand.init(_globalZOrder, nameOf(getTexture()), _shaderProgram.get(), getBlendFunc(), _quads.get(), drawn,
                      transform);
    renderer->addCommand(&_quadCommand);
}

} // namespace engine
