/*
 * Checks the vertices, texture coordinates, colours and indices that a particle system writes for
 * its quads, and which of those quads reach the renderer. Geometry and colour tests pass a
 * hand-made Particle straight to updateQuadWithParticle. Drawing tests use makeStillSystem, which
 * fills the live slots by hand and writes the quads with a zero-length update before drawFrame
 * runs. Drawing may reorder the quad array, so slot numbers match the order of creation only until
 * the first draw.
 */
#include "engine/nodes/ParticleSystemQuad.h"

#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"

#include "NodesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

using namespace engine;
using testing_support::Rgba;

namespace {

/// A quad system with its protected parts in reach.
class QuadSystem : public ParticleSystemQuad {
public:
    // The system is autoreleased, so callers must not delete it. EXPECT is used since a fatal
    // assertion can't return from a function that yields a value.
    static QuadSystem* make(int total)
    {
        auto* system = new QuadSystem();
        EXPECT_TRUE(system->initWithTotalParticles(total));
        system->autorelease();
        return system;
    }

    using ParticleSystem::addParticle;
    using ParticleSystem::getParticles;
    // A borrowed pointer into the system's own array; the tests fetch it anew after the system has
    // grown.
    const std::uint16_t* indices() const { return _indices.get(); }
};

void expectCorner(const Vertex3F& corner, float x, float y, const char* name)
{
    EXPECT_NEAR(corner.x, x, 1e-4) << name;
    EXPECT_NEAR(corner.y, y, 1e-4) << name;
    EXPECT_EQ(corner.z, 0.0f) << name;
}

void expectTexCoord(const TexCoord& actual, float u, float v, const char* name)
{
    EXPECT_FLOAT_EQ(actual.u, u) << name;
    EXPECT_FLOAT_EQ(actual.v, v) << name;
}

class ParticleSystemQuadTest : public testing_support::NodesWindowFixture {
protected:
    /// A still, white system of square particles `size` points wide at
    /// `places` (node space), their quads written; nothing more is emitted.
    QuadSystem* makeStillSystem(const std::vector<Point>& places, float size = 10.0f)
    {
        QuadSystem* system = QuadSystem::make(int(places.size()));
        system->setTexture(makeFilledTexture(8, 8, Rgba{255, 255, 255, 255}));
        // Grouped particles are drawn at their own node-space position, so `pos` can be written
        // directly without a birth place to account for.
        system->setPositionType(ParticleSystem::PositionType::GROUPED);
        system->setEmissionRate(0.0f);
        for (const Point& place : places) {
            EXPECT_TRUE(system->addParticle());
            Particle& particle = system->getParticles()[system->getParticleCount() - 1];
            // addParticle is called only to claim the slot and raise the count; the values it
            // spawned are wiped so that none of the emitter's settings leak into the quad.
            particle = Particle();
            particle.pos = place;
            particle.size = size;
            particle.color = Color4F(1, 1, 1, 1);
            particle.timeToLive = 100.0f;
        }
        // No time passes, so nothing moves or ages, but the pass still writes a quad for each live
        // particle.
        system->update(0.0f);
        return system;
    }
};

TEST_F(ParticleSystemQuadTest, InitGivesZeroedQuadsIndicesInTheQuadPatternAndTheProjectionProgram)
{
    QuadSystem* system = QuadSystem::make(3);
    // Quad i uses vertices 4i to 4i + 3 as two triangles that share the edge between 4i + 1 and 4i
    // + 2. For i = 1 that gives 4, 5, 6 and 7, 6, 5.
    const std::uint16_t expected[] = {0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5, 8, 9, 10, 11, 10, 9};
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(system->indices()[i], expected[i]) << i;
    EXPECT_EQ(system->getQuads()[2].topRight.color, Color4B(0, 0, 0, 0));
    EXPECT_EQ(system->getShaderProgram(),
              ShaderCache::getInstance()->getProgram(BuiltinProgramKey::POSITION_TEXTURE_COLOR_NO_MVP));
    system->setTag(7);
    EXPECT_EQ(system->getDescription(), "<ParticleSystemQuad | Tag = 7, Total Particles = 3>");

    // Built without make(), which would autorelease it; after the failed init the test still holds
    // the object and deletes it itself.
    auto* refused = new QuadSystem();
    EXPECT_FALSE(refused->initWithTotalParticles(-2));
    delete refused;
}

TEST_F(ParticleSystemQuadTest, TextureCoordinatesCoverTheTextureOrTheRectangle)
{
    QuadSystem* system = QuadSystem::make(2);
    system->setTexture(makeFilledTexture(16, 16, Rgba{255, 255, 255, 255}));
    struct Case {
        const char* name;
        Rect rect;
        float left, right, top, bottom;
    };
    // The rectangle is divided by the 16-pixel texture: left 4 / 16 = 0.25, right 12 / 16 = 0.75,
    // top 8 / 16 = 0.5, bottom 12 / 16 = 0.75. V grows downwards, so the top has the smaller
    // value.
    const Case cases[] = {
        {"whole texture (set with it)", Rect(), 0, 1, 0, 1},
        {"rectangle", Rect(4, 8, 8, 4), 0.25f, 0.75f, 0.5f, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case checks what setTexture alone wrote. Both cases share one system, so it
        // has to come before the rectangle overwrites those coordinates.
        if (c.rect.size.width > 0)
            system->initTexCoordsWithRect(c.rect);
        for (int i = 0; i < 2; ++i) {
            const TexturedQuad& quad = system->getQuads()[i];
            expectTexCoord(quad.bottomLeft.texCoord, c.left, c.bottom, "bottom left");
            expectTexCoord(quad.bottomRight.texCoord, c.right, c.bottom, "bottom right");
            expectTexCoord(quad.topLeft.texCoord, c.left, c.top, "top left");
            expectTexCoord(quad.topRight.texCoord, c.right, c.top, "top right");
        }
    }
}

TEST_F(ParticleSystemQuadTest, CornersSurroundThePositionPlainAndTurned)
{
    struct Case {
        float rotation;
        // bottom left, bottom right, top left, top right
        float corners[4][2];
    };
    // About 7.07. At 45 degrees each corner lies straight left, below, above or right of the
    // centre; the bottom left one lands at (12.93, 20).
    const float d = 5 * std::sqrt(2.0f); // half the diagonal of a 10-point quad
    const Case cases[] = {
        {0, {{15, 15}, {25, 15}, {15, 25}, {25, 25}}},
        // Positive rotation turns clockwise: bottom left goes to the top left.
        {90, {{15, 25}, {15, 15}, {25, 25}, {25, 15}}},
        {45, {{20 - d, 20}, {20, 20 - d}, {20, 20 + d}, {20 + d, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        QuadSystem* system = QuadSystem::make(1);
        Particle particle;
        particle.size = 10;
        particle.rotation = c.rotation;
        // The quad is centred on the position argument, and a fresh system writes it to slot 0.
        system->updateQuadWithParticle(&particle, Point(20, 20));
        const TexturedQuad& quad = system->getQuads()[0];
        expectCorner(quad.bottomLeft.position, c.corners[0][0], c.corners[0][1], "bottom left");
        expectCorner(quad.bottomRight.position, c.corners[1][0], c.corners[1][1], "bottom right");
        expectCorner(quad.topLeft.position, c.corners[2][0], c.corners[2][1], "top left");
        expectCorner(quad.topRight.position, c.corners[3][0], c.corners[3][1], "top right");
    }
}

TEST_F(ParticleSystemQuadTest, ColourBytesAreClampedAndOptionallyTimesAlpha)
{
    struct Case {
        bool opacityModifiesRGB;
        Color4B expected;
    };
    // Colours drift past 0 and 1 over a life: 1.2 and -0.1 must not wrap around.
    const Color4F color(0.5f, 1.2f, -0.1f, 0.5f);
    // Bytes are truncated: 0.5 × 255 = 127.5 gives 127. The product with alpha is taken before
    // clamping: 1.2 × 0.5 × 255 = 153, where clamping 1.2 to 1 first would give 127.
    for (const Case& c : {Case{false, Color4B(127, 255, 0, 127)}, Case{true, Color4B(63, 153, 0, 127)}}) {
        SCOPED_TRACE(c.opacityModifiesRGB);
        QuadSystem* system = QuadSystem::make(1);
        system->setOpacityModifyRGB(c.opacityModifiesRGB);
        Particle particle;
        particle.color = color;
        system->updateQuadWithParticle(&particle, Point());
        const TexturedQuad& quad = system->getQuads()[0];
        for (const TexturedVertex* vertex : {&quad.topLeft, &quad.bottomLeft, &quad.topRight, &quad.bottomRight})
            EXPECT_EQ(vertex->color, c.expected);
    }
}

TEST_F(ParticleSystemQuadTest, SetTotalParticlesGrowsTheArraysAndSpreadsThemOverALife)
{
    QuadSystem* system = QuadSystem::make(2);
    system->setTexture(makeFilledTexture(8, 8, Rgba{255, 255, 255, 255}));
    // The life must be set before the total, as the new rate is derived from it: 20 / 4 = 5, and
    // later 8 / 4 = 2.
    system->setLife(4.0f);
    ASSERT_TRUE(system->addParticle());

    system->setTotalParticles(20);
    EXPECT_EQ(system->getTotalParticles(), 20);
    EXPECT_EQ(system->getAllocatedParticles(), 20);
    EXPECT_EQ(system->getEmissionRate(), 5.0f);
    // The fourth index of the last quad, entry 117, must name vertex 79, so the pattern has been
    // extended over the added quads.
    EXPECT_EQ(system->indices()[19 * 6 + 3], 19 * 4 + 3);
    expectTexCoord(system->getQuads()[19].topRight.texCoord, 1, 0, "new quad");
    EXPECT_EQ(system->getParticleCount(), 1);
    // At 5 particles per second, 0.01 s owes no new one, so the count shows the kill alone.
    system->update(0.01f); // the reset kills the live particle
    EXPECT_EQ(system->getParticleCount(), 0);

    system->setTotalParticles(8); // shrinking keeps the arrays
    EXPECT_EQ(system->getAllocatedParticles(), 20);
    EXPECT_EQ(system->getEmissionRate(), 2.0f);

    system->setLife(0.0f); // no life: the rate stays
    system->setTotalParticles(10);
    EXPECT_EQ(system->getEmissionRate(), 2.0f);
    system->setTotalParticles(-1);
    EXPECT_EQ(system->getTotalParticles(), 10);
}

TEST_F(ParticleSystemQuadTest, NothingIsQueuedWithoutParticles)
{
    QuadSystem* system = QuadSystem::make(4);
    system->setTexture(makeFilledTexture(8, 8, Rgba{255, 255, 255, 255}));
    system->update(0.1f);
    drawFrame(system);
    EXPECT_EQ(renderer->getDrawCallCount(), 0u);
}

TEST_F(ParticleSystemQuadTest, OnlyQuadsThatShowInTheWindowAreDrawn)
{
    // The window is 256 x 256; the quads are 10 points wide, 20 under the scaled parent.
    struct Case {
        const char* what;
        float parentScale;
        Point place;
        bool drawn;
        Point lit; // a window pixel the quad covers when it is drawn
    };
    // A quad reaches 5 points from its place. At x = -5 it ends exactly on the edge at 0 and
    // covers no pixel, so it counts as outside; at 253 it spans 248 to 258 and is drawn.
    const Case cases[] = {
        {"inside", 1, {50, 50}, true, {50, 50}},
        {"across the right edge", 1, {253, 100}, true, {254, 100}},
        {"across the bottom left corner", 1, {2, 2}, true, {0, 0}},
        {"touching the left edge from outside", 1, {-5, 100}, false, {}},
        {"beyond the top", 1, {100, 270}, false, {}},
        {"inside only once scaled", 2, {60, 60}, true, {120, 120}},
        {"outside once scaled", 2, {140, 60}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* parent = Node::create();
        parent->setScale(c.parentScale);
        parent->addChild(makeStillSystem({c.place}));
        drawFrame(parent);
        // One quad is drawn as two triangles, hence 6 vertices.
        EXPECT_EQ(renderer->getDrawnVertexCount(), c.drawn ? 6u : 0u);
        EXPECT_EQ(renderer->getDrawCallCount(), c.drawn ? 1u : 0u);
        if (c.drawn) {
            EXPECT_EQ(readPixel(int(c.lit.x), int(c.lit.y)), (Rgba{255, 255, 255, 255}));
        }
    }
}

TEST_F(ParticleSystemQuadTest, QuadsOnTheWindowsEdgeAreDrawnAfterThoseInside)
{
    // Outside, on the edge, inside, inside: drawn as inside, inside, edge.
    QuadSystem* system = makeStillSystem({{300, 100}, {252, 100}, {50, 50}, {100, 200}});
    drawFrame(system);
    EXPECT_EQ(renderer->getDrawnVertexCount(), 18u);
    // Takes the middle of two opposite corners from the quad array as the draw left it, which
    // tells which particle ended up in a slot.
    const auto centreX = [system](int quad) {
        const TexturedQuad& q = system->getQuads()[quad];
        return (q.bottomLeft.position.x + q.topRight.position.x) / 2;
    };
    // Compared as a set because the order of the two inside quads is left open.
    EXPECT_EQ(std::set<float>({centreX(0), centreX(1)}), std::set<float>({50.0f, 100.0f}));
    EXPECT_EQ(centreX(2), 252.0f);
    EXPECT_EQ(centreX(3), 300.0f) << "kept, but not drawn";
    for (const Point& lit : {Point(50, 50), Point(100, 200), Point(255, 100)})
        EXPECT_EQ(readPixel(int(lit.x), int(lit.y)), (Rgba{255, 255, 255, 255})) << lit.x << ", " << lit.y;
}

} // namespace
