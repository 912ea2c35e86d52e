/*
 * Checks the quad array of TextureAtlas and the way its changes reach GL. The base fixture builds
 * atlases without drawing them, and its tests read the order of the quads back through names(),
 * where a quad is known by its x. The draw fixture adds a pixel projection, a white texture and a
 * shader program, and its tests look at pixels, RenderStats and counted GL calls. Changes gather
 * in the atlas until a draw uploads them, so the counters are created after the set-up whose calls
 * they must not include.
 */
#include "engine/render/TextureAtlas.h"

#include "engine/base/Configuration.h"
#include "engine/base/RefPtr.h"
#include "engine/render/GLContextQueries.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/RenderStats.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TexturedQuad.h"

#include "support/GLCallCounter.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

using namespace engine;
using testing_support::GLCallCounter;
using testing_support::Rgba;

namespace {

// A quad that covers the pixels [x, x + 10) × [0, 10) in one colour; its x
// also names it in the checks.
TexturedQuad quadAt(float x, Color4B color = Color4B(255, 255, 255, 255))
{
    TexturedQuad quad;
    quad.topLeft.position = {x, 10, 0};
    quad.bottomLeft.position = {x, 0, 0};
    quad.topRight.position = {x + 10, 10, 0};
    quad.bottomRight.position = {x + 10, 0, 0};
    for (TexturedVertex* vertex : {&quad.topLeft, &quad.bottomLeft, &quad.topRight, &quad.bottomRight})
        vertex->color = color;
    return quad;
}

// Compares raw bytes with a default-constructed quad, so positions, colours and texture
// coordinates are covered at once. A quad from quadAt() never passes, since its corners are not
// all at 0.
bool isZero(const TexturedQuad& quad)
{
    const TexturedQuad zero;
    return std::memcmp(&quad, &zero, sizeof quad) == 0;
}

class TextureAtlasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.isReady());
        Configuration::getInstance()->probeGLCapabilities(engine::GLContextQueries::current());
        // The draw statistics are static, so they start from zero here for tests that expect exact
        // counts.
        RenderStats::resetDrawStats();
    }

    void TearDown() override
    {
        // Released while the context is still there; gl goes only with the fixture.
        atlas.reset();
        Configuration::destroyInstance();
    }

    // Replaces the atlas held by the fixture, which gives each case of a table a fresh one. The
    // returned pointer is borrowed. A null texture will do for tests that do not draw.
    TextureAtlas* makeAtlas(int capacity, Texture2D* texture = nullptr)
    {
        atlas = RefPtr<TextureAtlas>::adopt(new TextureAtlas());
        EXPECT_TRUE(atlas->initWithTexture(texture, capacity));
        return atlas.get();
    }

    // The x of each quad in use, which names it.
    std::vector<float> names() const
    {
        std::vector<float> xs;
        for (int i = 0; i < atlas->getTotalQuads(); ++i)
            xs.push_back(atlas->getQuads()[i].bottomLeft.position.x);
        return xs;
    }

    testing_support::GLTestContext gl;
    RefPtr<TextureAtlas> atlas;
};

TEST_F(TextureAtlasTest, ANewAtlasHoldsZeroQuadsAndTheQuadIndexPattern)
{
    makeAtlas(3);
    EXPECT_EQ(atlas->getCapacity(), 3);
    EXPECT_EQ(atlas->getTotalQuads(), 0);
    // Quad n has the vertices 4n to 4n + 3 and the indices 4n, 4n + 1, 4n + 2, 4n + 3, 4n + 2, 4n
    // + 1: two triangles that share the edge between its second and third corners. Quad 2 gives 8,
    // 9, 10, 11, 10, 9.
    const std::vector<std::uint16_t> expected = {0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5, 8, 9, 10, 11, 10, 9};
    EXPECT_EQ(std::vector<std::uint16_t>(atlas->getIndices(), atlas->getIndices() + 18), expected);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(isZero(atlas->getQuads()[i])) << i;
    EXPECT_EQ(atlas->getDescription(), "<TextureAtlas | totalQuads = 0>");
}

TEST_F(TextureAtlasTest, InitRetainsTheTextureAndRefusesCapacitiesIndicesCannotAddress)
{
    auto texture = RefPtr<Texture2D>::adopt(new Texture2D());
    makeAtlas(1, texture.get());
    EXPECT_EQ(atlas->getTexture(), texture.get());
    // One reference is the test's own and one the atlas's.
    EXPECT_EQ(texture->getReferenceCount(), 2u);

    for (int capacity : {-1, TextureAtlas::MAX_CAPACITY + 1}) {
        SCOPED_TRACE(capacity);
        auto refused = RefPtr<TextureAtlas>::adopt(new TextureAtlas());
        EXPECT_FALSE(refused->initWithTexture(texture.get(), capacity));
        // A refused atlas must not hold the texture, or the count below would rise to 3.
        EXPECT_EQ(refused->getTexture(), nullptr);
        EXPECT_EQ(texture->getReferenceCount(), 2u);
    }
    auto largest = RefPtr<TextureAtlas>::adopt(new TextureAtlas());
    ASSERT_TRUE(largest->initWithTexture(nullptr, TextureAtlas::MAX_CAPACITY));
    // Indices have 16 bits. The last quad's fourth corner is vertex 4 * MAX_CAPACITY - 1, and at
    // 65535 it is the highest they can address, so one more quad would wrap round to the first
    // vertices.
    EXPECT_EQ(largest->getIndices()[TextureAtlas::MAX_CAPACITY * 6 - 3], 65535); // the last quad's fourth corner
    auto empty = RefPtr<TextureAtlas>::adopt(new TextureAtlas());
    EXPECT_TRUE(empty->initWithTexture(nullptr, 0));
}

// Later quads move by one place and keep their order, which is also the order of drawing. Removing
// the first of 10, 20, 30 leaves 20, 30, not the 30, 20 that moving the last quad into the gap
// would give.
TEST_F(TextureAtlasTest, InsertAndRemoveMoveTheQuadsAfterTheIndex)
{
    const struct {
        const char* what;
        std::vector<float> start;
        bool insert;
        int index;
        std::vector<float> expected;
    } cases[] = {
        {"insert at the front", {10, 20}, true, 0, {99, 10, 20}},
        {"insert in the middle", {10, 20}, true, 1, {10, 99, 20}},
        {"insert at the end", {10, 20}, true, 2, {10, 20, 99}},
        {"insert into an empty atlas", {}, true, 0, {99}},
        {"remove the first", {10, 20, 30}, false, 0, {20, 30}},
        {"remove the last", {10, 20, 30}, false, 2, {10, 20}},
        {"insert past the total is ignored", {10}, true, 2, {10}},
        {"remove past the total is ignored", {10, 20}, false, 2, {10, 20}},
        {"remove before the start is ignored", {10, 20}, false, -1, {10, 20}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        // Room for four, so an insert that is ignored here fails on its index and not on a full
        // array.
        makeAtlas(4);
        for (size_t i = 0; i < test.start.size(); ++i) {
            const TexturedQuad quad = quadAt(test.start[i]);
            atlas->insertQuad(&quad, static_cast<int>(i));
        }
        // 99 occurs in no starting list, so it marks the inserted quad.
        const TexturedQuad inserted = quadAt(99);
        if (test.insert)
            atlas->insertQuad(&inserted, test.index);
        else
            atlas->removeQuadAtIndex(test.index);
        EXPECT_EQ(names(), test.expected);
        EXPECT_EQ(atlas->getTotalQuads(), static_cast<int>(test.expected.size()));
    }
}

TEST_F(TextureAtlasTest, AFullAtlasRefusesAnInsert)
{
    makeAtlas(2);
    const TexturedQuad a = quadAt(10), b = quadAt(20), c = quadAt(30);
    atlas->insertQuad(&a, 0);
    atlas->insertQuad(&b, 1);
    // Index 0 is valid, so only the capacity stands in the way. The old order shows that nothing
    // was moved before the refusal.
    atlas->insertQuad(&c, 0);
    EXPECT_EQ(names(), (std::vector<float>{10, 20}));
}

TEST_F(TextureAtlasTest, StoreQuadRaisesTheTotalToCoverItsIndex)
{
    makeAtlas(8);
    const TexturedQuad quad = quadAt(50);
    // Storing at 5 makes the total 5 + 1 = 6. Slots 0 to 4 now count as in use although nothing
    // was written to them; being zero, they have no area and would draw nothing.
    atlas->storeQuad(&quad, 5);
    EXPECT_EQ(atlas->getTotalQuads(), 6);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(isZero(atlas->getQuads()[i])) << i;
    const TexturedQuad lower = quadAt(20);
    atlas->storeQuad(&lower, 2);
    EXPECT_EQ(atlas->getTotalQuads(), 6) << "a lower index keeps the total";
    EXPECT_EQ(atlas->getQuads()[2].bottomLeft.position.x, 20.0f);

    atlas->storeQuad(&quad, 8); // past the capacity: ignored
    atlas->storeQuad(&quad, -1);
    EXPECT_EQ(atlas->getTotalQuads(), 6);

    atlas->increaseTotalQuadsBy(2);
    EXPECT_EQ(atlas->getTotalQuads(), 8);
    atlas->increaseTotalQuadsBy(1); // past the capacity: ignored
    EXPECT_EQ(atlas->getTotalQuads(), 8);
    // Only the total goes back to 0.
    atlas->removeAllQuads();
    EXPECT_EQ(atlas->getTotalQuads(), 0);
    EXPECT_EQ(atlas->getQuads()[5].bottomLeft.position.x, 50.0f) << "the array keeps its bytes";
}

TEST_F(TextureAtlasTest, ResizeKeepsTheFirstQuadsAndZeroesNewOnes)
{
    makeAtlas(4);
    for (int i = 0; i < 4; ++i) {
        const TexturedQuad quad = quadAt(10.0f * (i + 1));
        atlas->storeQuad(&quad, i);
    }
    // The total of 4 is cut to the new capacity of 2.
    ASSERT_TRUE(atlas->resizeCapacity(2));
    EXPECT_EQ(atlas->getCapacity(), 2);
    EXPECT_EQ(names(), (std::vector<float>{10, 20}));

    // Growing again does not bring 30 and 40 back: the total stays 2 and the added slots are zero.
    ASSERT_TRUE(atlas->resizeCapacity(4));
    EXPECT_EQ(atlas->getTotalQuads(), 2);
    EXPECT_TRUE(isZero(atlas->getQuads()[2]));
    EXPECT_TRUE(isZero(atlas->getQuads()[3]));
    // 23 is the last of quad 3's six indices, which holds 4 * 3 + 1 = 13.
    EXPECT_EQ(atlas->getIndices()[23], 13) << "the new quads get their indices";
    EXPECT_TRUE(atlas->resizeCapacity(4));
}

TEST_F(TextureAtlasTest, AFailedResizeKeepsTheOldArrays)
{
    makeAtlas(2);
    const TexturedQuad quad = quadAt(10);
    atlas->storeQuad(&quad, 1);
    // Kept to compare addresses: an equal pointer shows that a refused resize did not touch the
    // array.
    const TexturedQuad* quads = atlas->getQuads();
    for (int capacity : {-1, TextureAtlas::MAX_CAPACITY + 1}) {
        SCOPED_TRACE(capacity);
        EXPECT_FALSE(atlas->resizeCapacity(capacity));
        EXPECT_EQ(atlas->getCapacity(), 2);
        EXPECT_EQ(atlas->getTotalQuads(), 2);
        EXPECT_EQ(atlas->getQuads(), quads);
        EXPECT_EQ(atlas->getQuads()[1].bottomLeft.position.x, 10.0f);
    }
}

class TextureAtlasDrawTest : public TextureAtlasTest {
protected:
    void SetUp() override
    {
        // The context must exist before the texture and the program that are made below.
        TextureAtlasTest::SetUp();
        gl.usePixelProjection();
        gl.clear();
        white = RefPtr<Texture2D>::adopt(new Texture2D());
        // A white texel leaves the vertex colour as it is, so the pixel read back is the colour
        // given to quadAt().
        const std::uint8_t pixel[] = {255, 255, 255, 255};
        ASSERT_TRUE(white->initWithData(pixel, 4, Texture2D::PixelFormat::RGBA8888, 1, 1, Size(1, 1)));
        GLProgram* program = ShaderCache::getInstance()->getProgram(BuiltinProgramKey::POSITION_TEXTURE_COLOR);
        ASSERT_NE(program, nullptr);
        // Uniforms are written to the program in use, so use() comes first.
        program->use();
        program->setBuiltinUniforms();
        // Source times one plus destination times zero overwrites the pixel, so results do not
        // depend on alpha or on earlier draws.
        GLStateCache::blendFunc(GL_ONE, GL_ZERO);
        makeAtlas(4, white.get());
    }

    void TearDown() override
    {
        // The atlas holds a reference to the texture, so it goes first, and both go before the
        // base class destroys Configuration.
        atlas.reset();
        white.reset();
        TextureAtlasTest::TearDown();
    }

    // Reads the middle of the 10-pixel square, clear of its edges: the quad at 20 is read at (25,
    // 5).
    Rgba pixelOfQuad(float x) const { return gl.readPixel(static_cast<int>(x) + 5, 5); }

    RefPtr<Texture2D> white;
};

const Rgba RED = {255, 0, 0, 255};
const Rgba GREEN = {0, 255, 0, 255};
// What gl.clear() leaves where nothing is drawn.
const Rgba EMPTY = {0, 0, 0, 0};

TEST_F(TextureAtlasDrawTest, DrawsItsQuadsAndCountsOneDrawCall)
{
    const TexturedQuad first = quadAt(0, Color4B(255, 0, 0, 255)), second = quadAt(20, Color4B(0, 255, 0, 255));
    atlas->insertQuad(&first, 0);
    atlas->insertQuad(&second, 1);
    atlas->drawAllQuads();
    EXPECT_EQ(pixelOfQuad(0), RED);
    EXPECT_EQ(pixelOfQuad(20), GREEN);
    EXPECT_EQ(RenderStats::getDrawCallCount(), 1u);
    // Counts six indices a quad, 2 * 6 = 12, and not the eight distinct vertices.
    EXPECT_EQ(RenderStats::getDrawnVertexCount(), 12u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureAtlasDrawTest, DrawingARangeDrawsOnlyItsQuads)
{
    for (int i = 0; i < 3; ++i) {
        const TexturedQuad quad = quadAt(20.0f * i, Color4B(255, 0, 0, 255));
        atlas->storeQuad(&quad, i);
    }
    // The count comes first and the starting index second: one quad from index 1.
    atlas->drawQuadRange(1, 1);
    EXPECT_EQ(pixelOfQuad(0), EMPTY);
    EXPECT_EQ(pixelOfQuad(20), RED);
    EXPECT_EQ(pixelOfQuad(40), EMPTY);
    EXPECT_EQ(RenderStats::getDrawnVertexCount(), 6u);
}

TEST_F(TextureAtlasDrawTest, QuadsChangedOutsideTheDrawnRangeReachTheNextDraw)
{
    const TexturedQuad first = quadAt(0, Color4B(255, 0, 0, 255)), second = quadAt(20, Color4B(0, 255, 0, 255));
    atlas->storeQuad(&first, 0);
    atlas->storeQuad(&second, 1);
    // Quad 1 has changed but lies outside this range. If the draw marked all changes as sent after
    // uploading quad 0 alone, the next draw would find no green quad in the buffer.
    atlas->drawQuadRange(1, 0);
    atlas->drawQuadRange(1, 1);
    EXPECT_EQ(pixelOfQuad(20), GREEN);
}

TEST_F(TextureAtlasDrawTest, UploadsOnlyWhenSomethingChanged)
{
    const TexturedQuad first = quadAt(0, Color4B(255, 0, 0, 255));
    atlas->storeQuad(&first, 0);
    GLCallCounter<__glewBufferSubData> bufferSubData;
    GLCallCounter<__glewBufferData> bufferData;
    // An upload may take either route, so the two counts are added; this test asks whether data is
    // sent, not how.
    const auto uploads = [&] { return bufferSubData.calls() + bufferData.calls(); };
    atlas->drawAllQuads();
    EXPECT_EQ(uploads(), 1);
    atlas->drawAllQuads();
    EXPECT_EQ(uploads(), 1) << "nothing changed";

    // Asking for the array counts as a change, written or not.
    TexturedQuad* quads = atlas->getQuadsForUpdate();
    atlas->drawAllQuads();
    EXPECT_EQ(uploads(), 2);

    quads[0] = quadAt(0, Color4B(0, 255, 0, 255));
    // The write above went through a pointer obtained before the last draw, which has already used
    // up that mark. Asking again makes the next draw send the new colour.
    atlas->getQuadsForUpdate();
    atlas->drawAllQuads();
    EXPECT_EQ(pixelOfQuad(0), GREEN);
}

TEST_F(TextureAtlasDrawTest, AChangeOfEveryQuadGetsNewStorage)
{
    const TexturedQuad red0 = quadAt(0, Color4B(255, 0, 0, 255)), red20 = quadAt(20, Color4B(255, 0, 0, 255));
    atlas->storeQuad(&red0, 0);
    atlas->storeQuad(&red20, 1);
    // Fills the buffer first, so the counters below see only the later changes.
    atlas->drawAllQuads();

    // One quad of two: only its bytes are sent.
    GLCallCounter<__glewBufferSubData> bufferSubData;
    GLCallCounter<__glewBufferData> bufferData;
    const TexturedQuad green20 = quadAt(20, Color4B(0, 255, 0, 255));
    atlas->storeQuad(&green20, 1);
    atlas->drawAllQuads();
    EXPECT_EQ(bufferSubData.calls(), 1);
    EXPECT_EQ(bufferData.calls(), 0);
    EXPECT_EQ(pixelOfQuad(20), GREEN);

    // Both: the buffer is stored anew, whole, and still draws what changed.
    const TexturedQuad green0 = quadAt(0, Color4B(0, 255, 0, 255));
    atlas->storeQuad(&green0, 0);
    atlas->storeQuad(&red20, 1);
    atlas->drawAllQuads();
    // The count runs on from the draw before and stays 1, because this time the data went through
    // glBufferData alone. New storage spares the driver from waiting for draws that still read the
    // old one.
    EXPECT_EQ(bufferSubData.calls(), 1);
    EXPECT_EQ(bufferData.calls(), 1);
    EXPECT_EQ(pixelOfQuad(0), GREEN);
    EXPECT_EQ(pixelOfQuad(20), RED);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureAtlasDrawTest, DrawingNothingMakesNoGLCallAndNoStatistic)
{
    const TexturedQuad quad = quadAt(0);
    // Leaves a change waiting, so a draw of nothing that uploaded it anyway would show in the
    // counters.
    atlas->storeQuad(&quad, 0);
    GLCallCounter<__glewBindBuffer> bindBuffer;
    GLCallCounter<__glewBufferSubData> bufferSubData;
    GLCallCounter<__glewVertexAttribPointer> attribPointer;
    atlas->drawQuadRange(0, 0);
    atlas->removeAllQuads();
    atlas->drawAllQuads();
    // Two quads from index 3 would end at 5, beyond the capacity of 4.
    atlas->drawQuadRange(2, 3); // past the capacity: refused
    EXPECT_EQ(bindBuffer.calls() + bufferSubData.calls() + attribPointer.calls(), 0);
    EXPECT_EQ(RenderStats::getDrawCallCount(), 0u);
    EXPECT_EQ(RenderStats::getDrawnVertexCount(), 0u);
}

TEST_F(TextureAtlasDrawTest, DrawingBindsTheTextureThroughTheStateCache)
{
    const TexturedQuad quad = quadAt(0);
    atlas->storeQuad(&quad, 0);
    // Unbinding through the cache keeps its record true, so the draw has to bind the white texture
    // again.
    GLStateCache::bindTexture2D(0);
    atlas->drawAllQuads();
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, static_cast<GLint>(white->getName()));
    EXPECT_EQ(pixelOfQuad(0), (Rgba{255, 255, 255, 255}));
}

} // namespace
