/*
 * Checks a solid-colour layer in two ways: by reading the positions and colours of its corners
 * from the object, and by running a frame and reading pixels back. The drawing tests put their
 * layers in a scene, hand it to the director and register an after-draw listener before calling
 * runFrame. The listener copies pixels and counters into locals of the test, and the assertions
 * follow once the frame has returned.
 */
#include "engine/core/LayerColor.h"

#include "support/DirectorViewFixture.h"

#include "engine/core/events/EventListenerCustom.h"
#include "engine/render/RenderStats.h"
#include "engine/render/ShaderCache.h"
#include "support/PixelReader.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using engine::BlendFunc;
using engine::Color3B;
using engine::Color4B;
using engine::Color4F;
using engine::Director;
using engine::LayerColor;
using engine::Point;
using engine::Size;
using testing_support::PixelReader;
using testing_support::Rgba;

namespace {

class LayerColorTest : public testing_support::DirectorViewFixture {
protected:
    // Corners are compared by index, so the expected points must come in the layer's own order:
    // origin, far x, far y, then far in both. A list of more than four points does not compile.
    static void expectCorners(const LayerColor* layer, const Point (&expected)[4])
    {
        for (int i = 0; i < LayerColor::VERTEX_COUNT; ++i)
            EXPECT_EQ(layer->getSquareVertices()[i], expected[i]) << "corner " << i;
    }

    // Every corner must carry the same colour. The comparison allows a few units of float
    // rounding, so a channel such as 128 / 255 need not match bit for bit.
    static void expectColour(const LayerColor* layer, const Color4F& expected)
    {
        for (int i = 0; i < LayerColor::VERTEX_COUNT; ++i) {
            const Color4F& corner = layer->getSquareColors()[i];
            EXPECT_FLOAT_EQ(corner.r, expected.r) << "corner " << i;
            EXPECT_FLOAT_EQ(corner.g, expected.g) << "corner " << i;
            EXPECT_FLOAT_EQ(corner.b, expected.b) << "corner " << i;
            EXPECT_FLOAT_EQ(corner.a, expected.a) << "corner " << i;
        }
    }

};

TEST_F(LayerColorTest, CreatedWithAColourItCoversTheWindowInThatColour)
{
    LayerColor* layer = LayerColor::createWithColor(Color4B(255, 0, 0, 128));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getContentSize(), Size(WIDTH, HEIGHT));
    expectCorners(layer, {Point(0, 0), Point(WIDTH, 0), Point(0, HEIGHT), Point(WIDTH, HEIGHT)});
    // Byte channels become floats by dividing by 255, so 255 gives 1.0 and 128 gives about 0.502.
    // Red stays at 1.0, which shows that the colour is not multiplied by its alpha.
    expectColour(layer, Color4F(1.0f, 0.0f, 0.0f, 128 / 255.0f));
    EXPECT_EQ(layer->getColor(), Color3B(255, 0, 0));
    EXPECT_EQ(layer->getOpacity(), 128);
    EXPECT_EQ(layer->getBlendFunc(), BlendFunc::STRAIGHT_ALPHA);
    // This compares pointers: the layer must use the very program held by the shared cache, not an
    // equal one of its own.
    EXPECT_EQ(layer->getShaderProgram(),
              engine::ShaderCache::getInstance()->getProgram(engine::BuiltinProgramKey::POSITION_COLOR_NO_MVP));
    layer->setTag(5);
    EXPECT_EQ(layer->getDescription(), "<LayerColor | Tag = 5>");

    layer->setBlendFunc(BlendFunc::ADDITIVE);
    EXPECT_EQ(layer->getBlendFunc(), BlendFunc::ADDITIVE);
}

TEST_F(LayerColorTest, ResizingMovesTheCorners)
{
    LayerColor* layer = LayerColor::createWithColor(Color4B(0, 0, 255, 255));
    layer->setContentSize(Size(100, 50));
    expectCorners(layer, {Point(0, 0), Point(100, 0), Point(0, 50), Point(100, 50)});
    EXPECT_EQ(layer->getContentSize(), Size(100, 50));
}

TEST_F(LayerColorTest, NodeColourAndOpacityRecolourEveryCorner)
{
    LayerColor* layer = LayerColor::createWithColor(Color4B(255, 255, 255, 255));
    layer->setColor(Color3B(0, 255, 0));
    expectColour(layer, Color4F(0.0f, 1.0f, 0.0f, 1.0f));
    // 51 / 255 is 0.2, and the green set just before has to survive the change of opacity.
    layer->setOpacity(51);
    expectColour(layer, Color4F(0.0f, 1.0f, 0.0f, 0.2f));

    // A parent that cascades its opacity dims the displayed opacity too.
    engine::Node* parent = engine::Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->addChild(layer);
    parent->setOpacity(0);
    expectColour(layer, Color4F(0.0f, 1.0f, 0.0f, 0.0f));
}

TEST_F(LayerColorTest, DrawsBlendedOverTheWindowAndCountsOneDrawCall)
{
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(LayerColor::createWithColor(Color4B(255, 0, 0, 128)));
    LayerColor* patch = LayerColor::createWithColor(Color4B(0, 255, 0, 255));
    // With its corner at (200, 100) the patch spans x 200 to 300 and y 100 to 150. The probe at
    // (250, 125) is its middle, while (256, 20) lies below it and sees only the red layer.
    patch->setContentSize(Size(100, 50));
    patch->setPosition(Point(200, 100));
    scene->addChild(patch);
    director->runWithScene(scene);

    // Read back before the swap, while the frame is still in the back buffer.
    Rgba centre, corner, inPatch;
    unsigned int drawCalls = 0;
    unsigned int vertices = 0;
    // The lambda writes to the locals by reference, so the frame has to run before this function
    // returns.
    auto* listener = engine::EventListenerCustom::create(Director::EVENT_AFTER_DRAW, [&](engine::EventCustom*) {
        centre = PixelReader::at(256, 20);
        corner = PixelReader::at(511, 319);
        inPatch = PixelReader::at(250, 125);
        // The counters are read at the same moment as the pixels, so they cover what this frame
        // has drawn up to the event.
        drawCalls = engine::RenderStats::getDrawCallCount();
        vertices = engine::RenderStats::getDrawnVertexCount();
    });
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    director->runFrame();

    // Half-opaque red over the black clear colour, blended by source alpha.
    EXPECT_NEAR(centre.r, 128, 1);
    EXPECT_EQ(centre.g, 0);
    EXPECT_EQ(centre.b, 0);
    EXPECT_NEAR(corner.r, 128, 1);
    // The pixel's own alpha is copied into the expected value, so only red, green and blue are
    // really compared.
    EXPECT_EQ(inPatch, (Rgba{0, 255, 0, inPatch.a}));
    // Each of the two layers costs one draw call of four vertices, which makes 2 calls and 8
    // vertices.
    EXPECT_EQ(drawCalls, 2u);
    EXPECT_EQ(vertices, 8u);
}

TEST_F(LayerColorTest, ALayerLiftedInZIsDrawnNearerTheEye)
{
    constexpr float SIDE = 60.0f;
    constexpr float Z = 50.0f;
    engine::Scene* scene = engine::Scene::create();
    LayerColor* layer = LayerColor::createWithColor(Color4B(0, 255, 0, 255));
    layer->setContentSize(Size(SIDE, SIDE));
    // A point on the axis projects to the same x at any depth, so lifting the layer leaves the
    // left edge in place and moves only the right one.
    layer->setPosition(Point(WIDTH / 2, HEIGHT / 2)); // its left edge on the eye's axis
    layer->setPositionZ(Z);
    scene->addChild(layer);
    director->runWithScene(scene);

    std::vector<Rgba> row;
    auto* listener = engine::EventListenerCustom::create(Director::EVENT_AFTER_DRAW, [&](engine::EventCustom*) {
        // One row of pixels, ten above the square's lower edge, is enough to measure its width.
        row = PixelReader::rectangle(0, static_cast<int>(HEIGHT / 2 + 10), static_cast<int>(WIDTH), 1);
    });
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    director->runFrame();
    // Stops here if the listener never filled the row, since the scan below would then find
    // nothing to measure.
    ASSERT_EQ(row.size(), static_cast<size_t>(WIDTH));
    // The covered span is half-open: left is the first green pixel and right is one past the last.
    // Both stay at -1 when no pixel is green.
    int left = -1;
    int right = -1;
    for (int x = 0; x < static_cast<int>(row.size()); ++x) {
        if (row[x].g < 128)
            continue;
        left = left < 0 ? x : left;
        right = x + 1;
    }

    // The corners stand at twice the node's z, once through its transform and
    // once as their own z; the eye looks down from h / 1.1566 with a 60° view.
    const float zEye = HEIGHT / 1.1566f;
    const float focal = 1.0f / std::tan(30.0f * static_cast<float>(M_PI) / 180.0f);
    // The width scales with focal length over distance to the eye. For a height of 320, zEye is
    // about 276.7 and the 60 units become about 94 pixels; lifted by Z only once they would be
    // about 73, so the one-pixel tolerance tells the two apart.
    const float expectedRight = WIDTH / 2 + SIDE * (HEIGHT / 2) * focal / (zEye - 2 * Z);
    EXPECT_EQ(left, static_cast<int>(WIDTH / 2));
    EXPECT_NEAR(right, expectedRight, 1.0f);
}

} // namespace
