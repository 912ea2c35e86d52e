/*
 * Checks how LabelAtlas turns text into textured quads, from tile lookup and cell positions to
 * atlas growth, tinting and the pixels drawn. The fixture readies GL and builds one eight-tile
 * texture before each test, and makeLabel then wraps a string in a pooled label that uses it. Some
 * tests read vertices through quad, which needs no drawing. Others call render first and then
 * sample the window, because render clears it and draws only the given label. Expected values
 * follow from the tile size and from each character's distance to the start character '.'.
 */
#include "engine/nodes/LabelAtlas.h"

#include "TileTexture.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Configuration.h"
#include "engine/base/Mat4.h"
#include "engine/base/PoolManager.h"
#include "engine/render/CommandRenderer.h"
#include "engine/render/GLContextQueries.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureAtlas.h"
#include "engine/render/TexturedQuad.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;
using testing_support::makeTileTexture;
using testing_support::Rgba;
using testing_support::tileColor;

namespace {

constexpr int TILE_WIDTH = 12;
constexpr int TILE_HEIGHT = 32;

// The texture is 4 × 2 tiles of 12 × 32 pixels: 48 × 64 pixels, 8 tiles.
constexpr int ACROSS = 4;
constexpr int DOWN = 2;

class LabelAtlasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here leaves SetUp before any of the GL work below, and the test body is
        // then skipped. TearDown still runs.
        ASSERT_TRUE(gl.isReady());
        Configuration::getInstance()->probeGLCapabilities(engine::GLContextQueries::current());
        texture = makeTileTexture(ACROSS, DOWN, TILE_WIDTH, TILE_HEIGHT, true);
        ASSERT_TRUE(texture);
    }

    void TearDown() override
    {
        // The pool goes first, so the labels let go of their atlases while the texture handle and
        // the configuration still exist. The GL context is a member and outlives this whole
        // function.
        PoolManager::getInstance()->getCurrentPool()->clear();
        texture.reset();
        Configuration::destroyInstance();
    }

    // Kept alive by the autorelease pool until TearDown.
    LabelAtlas* makeLabel(const std::string& text, int startCharMap = '.')
    {
        LabelAtlas* label = LabelAtlas::create();
        // EXPECT is used because a fatal assertion cannot return from a function that has a
        // result. After a failed initialisation the test therefore goes on with the label as it
        // is.
        EXPECT_TRUE(label->initWithString(text, texture.get(), TILE_WIDTH, TILE_HEIGHT, startCharMap));
        return label;
    }

    // The reference points into the atlas's own array and the index is not checked. Fetch it again
    // after a setString, since growing the atlas may move the quads.
    static const TexturedQuad& quad(const LabelAtlas* label, int index)
    {
        return label->getTextureAtlas()->getQuads()[index];
    }

    // Visit `label` at the origin of the window and render it.
    unsigned int render(LabelAtlas* label)
    {
        gl.usePixelProjection();
        gl.clear();
        // A new renderer for each call keeps the returned count to the draw calls of this one
        // label. The visit has to come before render, and the count is read only once the drawing
        // is done.
        CommandRenderer renderer;
        renderer.initGLObjects();
        Mat4 identity;
        mat4Identity(&identity);
        label->visit(&renderer, identity, true);
        renderer.render();
        return renderer.getDrawCallCount();
    }

    testing_support::GLTestContext gl;
    engine::RefPtr<Texture2D> texture;
};

TEST_F(LabelAtlasTest, EachCharacterTakesTheTileOfItsCodeAlongTheRowsThenDown)
{
    struct Case {
        char character;
        int column, row;
    };
    // Start character '.' (46): '0' (48) is tile 2, '2' (50) tile 4 begins the second row.
    const Case cases[] = {{'.', 0, 0}, {'0', 2, 0}, {'1', 3, 0}, {'2', 0, 1}, {'5', 3, 1}};
    for (const Case& c : cases) {
        LabelAtlas* label = makeLabel(std::string(1, c.character));
        const TexturedQuad& q = quad(label, 0);
        // For '5', code 53 minus 46 is tile 7, which is column 3 of row 1. That gives u from 0.75
        // to 1 and v from 0.5 to 1. The top of a tile has the smaller v.
        const float left = c.column * 12.0f / 48.0f, right = left + 12.0f / 48.0f;
        const float top = c.row * 32.0f / 64.0f, bottom = top + 32.0f / 64.0f;
        SCOPED_TRACE(std::string("character ") + c.character);
        EXPECT_FLOAT_EQ(q.topLeft.texCoord.u, left);
        EXPECT_FLOAT_EQ(q.topLeft.texCoord.v, top);
        EXPECT_FLOAT_EQ(q.topRight.texCoord.u, right);
        EXPECT_FLOAT_EQ(q.topRight.texCoord.v, top);
        EXPECT_FLOAT_EQ(q.bottomLeft.texCoord.u, left);
        EXPECT_FLOAT_EQ(q.bottomLeft.texCoord.v, bottom);
        EXPECT_FLOAT_EQ(q.bottomRight.texCoord.u, right);
        EXPECT_FLOAT_EQ(q.bottomRight.texCoord.v, bottom);
    }
}

TEST_F(LabelAtlasTest, CharactersSitSideBySideInCellsOfOneTile)
{
    LabelAtlas* label = makeLabel("0.1");
    EXPECT_EQ(label->getContentSize(), Size(36, 32));
    EXPECT_EQ(label->getQuadsToDraw(), 3);
    EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 3);
    for (int i = 0; i < 3; ++i) {
        const TexturedQuad& q = quad(label, i);
        // Cell i starts at 12 * i, so the third character spans x 24 to 36. Unlike v in the
        // texture, y grows upwards, which puts the bottom vertices at 0 and the top ones at 32.
        const float left = 12.0f * i;
        SCOPED_TRACE(i);
        EXPECT_EQ(q.bottomLeft.position.x, left);
        EXPECT_EQ(q.bottomLeft.position.y, 0);
        EXPECT_EQ(q.bottomRight.position.x, left + 12);
        EXPECT_EQ(q.bottomRight.position.y, 0);
        EXPECT_EQ(q.topLeft.position.x, left);
        EXPECT_EQ(q.topLeft.position.y, 32);
        EXPECT_EQ(q.topRight.position.x, left + 12);
        EXPECT_EQ(q.topRight.position.y, 32);
        EXPECT_EQ(q.topRight.position.z, 0);
        EXPECT_EQ(q.bottomLeft.color, Color4B::WHITE);
    }
}

TEST_F(LabelAtlasTest, CharactersWithoutATileDrawBlank)
{
    // ' ' lies below the start character (it would wrap round to tile 242);
    // '6' is tile 8, one past the last of the texture.
    LabelAtlas* label = makeLabel("0 6");
    // Both opposite corners must coincide, so the quad covers no pixel. It still exists at its
    // index, which keeps quad indices equal to character indices.
    for (int i : {1, 2}) {
        const TexturedQuad& q = quad(label, i);
        SCOPED_TRACE(i);
        EXPECT_EQ(q.topRight.position.x, q.bottomLeft.position.x) << "no width";
        EXPECT_EQ(q.topRight.position.y, q.bottomLeft.position.y) << "no height";
    }
    EXPECT_EQ(label->getContentSize(), Size(36, 32)) << "blanks still take their cell";

    render(label);
    // The samples at x 6, 18 and 30 are the middles of the three cells, halfway up the tile. Only
    // the first shows a colour, that of tile 2 for '0'. The other two keep the cleared background.
    EXPECT_EQ(gl.readPixel(6, 16), (Rgba{tileColor(2).r, tileColor(2).g, tileColor(2).b, 255}));
    EXPECT_EQ(gl.readPixel(18, 16), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(gl.readPixel(30, 16), (Rgba{0, 0, 0, 0}));
}

TEST_F(LabelAtlasTest, ALongerTextGrowsTheAtlas)
{
    LabelAtlas* label = makeLabel("123");
    // This is a precondition of the test: with spare room from the start, the five-character text
    // below would not have to grow anything.
    ASSERT_EQ(label->getTextureAtlas()->getCapacity(), 3);
    label->setString("12345");
    EXPECT_EQ(label->getString(), "12345");
    EXPECT_EQ(label->getTextureAtlas()->getCapacity(), 5);
    EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 5);
    EXPECT_EQ(label->getQuadsToDraw(), 5);
    EXPECT_EQ(label->getContentSize(), Size(60, 32));

    // A shorter text keeps the room and draws only its own quads.
    label->setString("1");
    EXPECT_EQ(label->getTextureAtlas()->getCapacity(), 5);
    EXPECT_EQ(label->getQuadsToDraw(), 1);
    EXPECT_EQ(label->getContentSize(), Size(12, 32));
}

TEST_F(LabelAtlasTest, AnEmptyTextDrawsNothingAndIsOneTileHigh)
{
    LabelAtlas* empty = makeLabel("");
    EXPECT_EQ(empty->getQuadsToDraw(), 0);
    EXPECT_EQ(empty->getTextureAtlas()->getTotalQuads(), 0);
    EXPECT_EQ(empty->getContentSize(), Size(0, 32));
    // With no quads to draw, the renderer must not issue even an empty draw call.
    EXPECT_EQ(render(empty), 0u);

    // This label had two quads before it was emptied, so it also catches quads left over in the
    // atlas. If they were still drawn, the pixel at (6, 16) would show the first '0'.
    LabelAtlas* emptied = makeLabel("00");
    emptied->setString("");
    EXPECT_EQ(emptied->getQuadsToDraw(), 0);
    EXPECT_EQ(emptied->getContentSize(), Size(0, 32));
    EXPECT_EQ(render(emptied), 0u);
    EXPECT_EQ(gl.readPixel(6, 16), (Rgba{0, 0, 0, 0}));
}

TEST_F(LabelAtlasTest, TheTextIsDrawnWithOneDrawCall)
{
    LabelAtlas* label = makeLabel("0.15");
    EXPECT_EQ(render(label), 1u);
    for (int i = 0; i < 4; ++i) {
        // The four characters map to tiles 2, 0, 3 and 7, which lie in both rows of the texture,
        // and a single draw call has to cover them all.
        const Color4B expected = tileColor(std::string("0.15")[static_cast<std::size_t>(i)] - '.');
        EXPECT_EQ(gl.readPixel(12 * i + 6, 16), (Rgba{expected.r, expected.g, expected.b, 255})) << "cell " << i;
    }
    // x 54 is the middle of what would be a fifth cell, from 48 to 60, and y 40 lies above the 32
    // pixel high text.
    EXPECT_EQ(gl.readPixel(54, 16), (Rgba{0, 0, 0, 0})) << "past the text";
    EXPECT_EQ(gl.readPixel(6, 40), (Rgba{0, 0, 0, 0})) << "above the text";
}

TEST_F(LabelAtlasTest, ColourAndOpacityReachEveryQuad)
{
    LabelAtlas* label = makeLabel("012");
    label->setOpacity(128);
    // The colour is set after the opacity, and the vertices carry it scaled by that opacity with
    // the fraction dropped: 100 * 128 / 255 is 50.2 and gives 50, and 1 * 128 / 255 is 0.5 and
    // gives 0.
    label->setColor(Color3B(255, 100, 1));
    for (int i = 0; i < 3; ++i) {
        const TexturedQuad& q = quad(label, i);
        SCOPED_TRACE(i);
        for (const TexturedVertex* vertex : {&q.topLeft, &q.bottomLeft, &q.topRight, &q.bottomRight})
            EXPECT_EQ(vertex->color, Color4B(128, 50, 0, 128));
    }
    // A new text keeps the colour.
    label->setString("0123");
    // Index 3 had no quad when the colour was set, so the colour must be applied again when the
    // text is rebuilt.
    EXPECT_EQ(quad(label, 3).topLeft.color, Color4B(128, 50, 0, 128));
}

TEST_F(LabelAtlasTest, DescriptionNamesTheTagAndTheText)
{
    LabelAtlas* label = makeLabel("12.5");
    label->setTag(7);
    EXPECT_EQ(label->getDescription(), "<LabelAtlas | Tag = 7, Label = '12.5'>");
    EXPECT_EQ(label->getMapStartChar(), '.');
}

TEST_F(LabelAtlasTest, SettingATextBeforeATextureIsRefused)
{
    // A label from create alone has no texture yet. The text is dropped, not stored for later, so
    // getString stays empty.
    LabelAtlas* label = LabelAtlas::create();
    label->setString("12");
    EXPECT_EQ(label->getString(), "");
    EXPECT_EQ(label->getQuadsToDraw(), 0);
}

} // namespace
