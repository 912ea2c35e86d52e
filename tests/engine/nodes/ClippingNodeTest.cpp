/*
 * Draws real frames through ClippingNode and checks both the pixels and the GL stencil state its
 * children are drawn under. A node first marks its stencil in a bit of the stencil buffer, then
 * draws itself and its children where the bits match, and finally restores the former state.
 * Nested nodes take further bits, counted by a layer number that is -1 outside any clip. Probe
 * nodes queue commands that record the state in drawing order, while pixelAt turns node
 * coordinates into window pixels. Other tests cover stencil ownership, alpha thresholds, inversion
 * and running out of bits.
 */
#include "engine/nodes/ClippingNode.h"

#include "engine/nodes/Sprite.h"
#include "engine/render/CustomCommand.h"

#include "NodesTestSupport.h"
#include "support/LogCapture.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace engine;
using testing_support::Rgba;

namespace {

const Rgba RED = {255, 0, 0, 255};
const Rgba GREEN = {0, 255, 0, 255};
const Rgba BLUE = {0, 0, 255, 255};
const Rgba WHITE = {255, 255, 255, 255};
// Alpha is 0 here, unlike in the other colours: this is the value read where nothing was drawn,
// and opaque() passes it through unchanged.
const Rgba BLACK = {0, 0, 0, 0};

/// The stencil state as GL reports it, with the clipping layer counter.
struct StencilReading {
    bool enabled = false;
    GLint func = 0, ref = 0, valueMask = 0, writeMask = 0;
    GLint fail = 0, passDepthFail = 0, passDepthPass = 0;
    int layer = 0;

    // Compares every field, so a single EXPECT_EQ covers the whole state, layer included.
    bool operator==(const StencilReading& o) const
    {
        return enabled == o.enabled && func == o.func && ref == o.ref && valueMask == o.valueMask &&
               writeMask == o.writeMask && fail == o.fail && passDepthFail == o.passDepthFail &&
               passDepthPass == o.passDepthPass && layer == o.layer;
    }
};

// Lets the test framework print a readable failure. The comparison function and the operations are
// GL enums and appear in hex, GL_EQUAL as 0x202 for instance; std::dec is restored before the
// plain numbers that follow.
std::ostream& operator<<(std::ostream& out, const StencilReading& r)
{
    return out << "{enabled " << r.enabled << std::hex << ", func 0x" << r.func << std::dec << ", ref " << r.ref
               << ", value mask " << r.valueMask << ", write mask " << r.writeMask << std::hex << ", ops 0x" << r.fail
               << "/0x" << r.passDepthFail << "/0x" << r.passDepthPass << std::dec << ", layer " << r.layer << '}';
}

// Needs a current GL context. The layer comes from ClippingNode's own counter, not from GL, so a
// reading can show the two drifting apart.
StencilReading readStencil()
{
    StencilReading r;
    r.enabled = glIsEnabled(GL_STENCIL_TEST) == GL_TRUE;
    glGetIntegerv(GL_STENCIL_FUNC, &r.func);
    glGetIntegerv(GL_STENCIL_REF, &r.ref);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &r.valueMask);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &r.writeMask);
    glGetIntegerv(GL_STENCIL_FAIL, &r.fail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &r.passDepthFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &r.passDepthPass);
    r.layer = ClippingNode::getCurrentLayer();
    return r;
}

/// What a probe saw when its command ran.
struct ProbeReading {
    std::string who;
    StencilReading stencil;
};

/// A `Base` whose own draw queues a command that records the stencil state
/// at its place in the frame.
template <class Base>
class Probed : public Base {
public:
    // The callback copies the name but keeps the pointer to the readings, so the vector must
    // outlive every frame the node is drawn in. The node is returned autoreleased, and a caller
    // keeps it by adding it to a parent or drawing it.
    static Probed* create(const std::string& who, std::vector<ProbeReading>* readings)
    {
        auto* node = new Probed();
        EXPECT_TRUE(node->init());
        node->_command.callback = [who, readings] { readings->push_back({who, readStencil()}); };
        node->autorelease();
        return node;
    }

    // Reads nothing itself: at this point commands are merely being queued, and the stencil state
    // of interest exists only once the renderer executes them. The recording therefore sits in the
    // command's callback.
    void draw(CommandRenderer* renderer, const Mat4&, bool) override
    {
        // Base depends on the template parameter, so without this-> the compiler would not look
        // for the member there. The callback set in create has to survive this init, which runs on
        // every draw.
        _command.init(this->_globalZOrder);
        // The renderer receives the address of a member, so the node must stay alive until the
        // frame has been rendered.
        renderer->addCommand(&_command);
    }

private:
    CustomCommand _command;
};

using StencilProbe = Probed<Node>;
using SelfProbingClippingNode = Probed<ClippingNode>;

/// The RGB of a pixel: the window's alpha channel is not what is checked.
Rgba opaque(Rgba pixel)
{
    if (pixel != BLACK)
        pixel.a = 255;
    return pixel;
}

/// The clip of the first layer, as children see it.
StencilReading firstLayerTest()
{
    // Layer 0 owns bit 0. With GL_EQUAL, reference 1 and mask 1, a pixel passes when its stencil
    // value has that bit set, whatever the higher bits hold.
    StencilReading r;
    r.enabled = true;
    r.func = GL_EQUAL;
    r.ref = 1;
    r.valueMask = 1;
    r.writeMask = 1;
    // Children must leave the stencil buffer as it is, or drawing one child would change the clip
    // of the next.
    r.fail = r.passDepthFail = r.passDepthPass = GL_KEEP;
    r.layer = 0;
    return r;
}

class ClippingNodeTest : public testing_support::NodesWindowFixture {
protected:
    static constexpr float CENTRE = 128.0f;

    // The sprite is centred on the position, which the expected pixels rely on: size 64 at x = 24
    // covers -8 to 56.
    Sprite* square(int size, Rgba color, Point position)
    {
        Sprite* sprite = Sprite::createWithTexture(makeFilledTexture(size, size, color));
        sprite->setPosition(position);
        return sprite;
    }

    /// 3 × 3 opaque 32-pixel cells centred on the origin, the centre one hidden.
    Node* boardStencil()
    {
        Node* stencil = Node::create();
        Texture2D* block = makeFilledTexture(32, 32, WHITE);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                Sprite* cell = Sprite::createWithTexture(block);
                // Indices 0, 1 and 2 give -32, 0 and 32. A cell reaches 16 pixels to either side
                // of its centre, so the grid spans -48 to 48 without gaps.
                cell->setPosition(Point(-32.0f + 32.0f * float(i), -32.0f + 32.0f * float(j)));
                // A hidden cell draws nothing into the stencil, which leaves a hole from -16 to 16
                // in both directions.
                cell->setVisible(i != 1 || j != 1);
                stencil->addChild(cell);
            }
        }
        return stencil;
    }

    /// The board fixture at the window's centre: a red child larger than the
    /// grid and a blue sprite above the top row.
    ClippingNode* board()
    {
        ClippingNode* node = ClippingNode::create();
        node->setStencil(boardStencil());
        node->setPosition(Point(CENTRE, CENTRE));
        // Red covers -64 to 64, 16 pixels more than the grid on each side. Blue covers 48 to 80
        // upwards, so it starts exactly where the grid ends and lies over the red there.
        node->addChildWithZOrder(square(128, RED, Point(0, 0)), 0);
        node->addChildWithZOrder(square(32, BLUE, Point(0, 64)), 2);
        return node;
    }

    /// The pixel under the point `local` of `node` (position, scale, rotation applied).
    Rgba pixelAt(const Node* node, Point local)
    {
        // Going through the node's transform lets one local point serve for every scale and
        // rotation. The result is cut to whole pixels, so probed points should stay clear of
        // edges.
        const Point world = node->convertToWorldSpace(local);
        return opaque(readPixel(int(world.x), int(world.y)));
    }

    // Filled by the probes in the order their commands run. It belongs to the fixture, so it
    // outlasts the frames a test draws.
    std::vector<ProbeReading> readings;
};

TEST_F(ClippingNodeTest, NewNodeHasNoStencilThresholdOneAndIsNotInverted)
{
    ClippingNode* plain = ClippingNode::create();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getStencil(), nullptr);
    EXPECT_EQ(plain->getAlphaThreshold(), 1.0f);
    EXPECT_FALSE(plain->isInverted());
    EXPECT_EQ(plain->getDescription(), "<ClippingNode | Tag = -1>");

    Node* stencil = Node::create();
    // Counts are compared with this starting value, so the pool's reference does not matter.
    const unsigned int before = stencil->getReferenceCount();
    ClippingNode* clip = ClippingNode::createWithStencil(stencil);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getStencil(), stencil);
    EXPECT_EQ(stencil->getReferenceCount(), before + 1);
    EXPECT_EQ(stencil->getParent(), nullptr); // not a child
    EXPECT_EQ(clip->getChildrenCount(), 0u);
    clip->setStencil(nullptr);
    EXPECT_EQ(stencil->getReferenceCount(), before);
}

TEST_F(ClippingNodeTest, RunningNodeEntersItsStencilAndSwapsItWhenReplaced)
{
    ClippingNode* clip = ClippingNode::create();
    Node* first = Node::create();
    Node* second = Node::create();
    clip->setStencil(first);
    EXPECT_FALSE(first->isRunning());

    // The node is in no running scene, so the enter and exit events are sent by hand in the order
    // a scene would send them.
    clip->onEnter();
    clip->onEnterTransitionDidFinish();
    EXPECT_TRUE(first->isRunning());

    // Taken while the node still holds the first stencil, so the count must fall by exactly one
    // when it is replaced.
    const unsigned int firstCount = first->getReferenceCount();
    clip->setStencil(second);
    EXPECT_FALSE(first->isRunning());
    EXPECT_TRUE(second->isRunning());
    EXPECT_EQ(first->getReferenceCount(), firstCount - 1);

    clip->onExitTransitionDidStart();
    clip->onExit();
    EXPECT_FALSE(second->isRunning());
    EXPECT_FALSE(clip->isRunning());
}

TEST_F(ClippingNodeTest, BoardShowsItsChildrenOnlyInsideTheVisibleCells)
{
    struct Case {
        const char* what;
        float scale;
        bool inverted;
        Rgba cell, hiddenCell, aboveTopRow, outside;
    };
    // Inversion swaps what shows. The point (0, 56) lies beyond the grid's edge at 48 but on the
    // blue sprite, so it is black when clipped and blue when inverted; (56, 0) lies on the red
    // sprite alone and turns red.
    const Case cases[] = {
        {"plain", 1.0f, false, RED, BLACK, BLACK, BLACK},
        {"under a 2x scale", 2.0f, false, RED, BLACK, BLACK, BLACK},
        {"inverted", 1.0f, true, BLACK, RED, BLUE, RED},
        {"inverted under a 2x scale", 2.0f, true, BLACK, RED, BLUE, RED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClippingNode* node = board();
        node->setScale(c.scale);
        node->setInverted(c.inverted);
        drawFrame(node);
        // The last point is 4 pixels inside the grid's corner, which pins down the extent of the
        // clip and not just the cell centres.
        for (Point cell : {Point(-32, -32), Point(32, 32), Point(0, -32), Point(-32, 0), Point(-44, 44)})
            EXPECT_EQ(pixelAt(node, cell), c.cell) << cell.x << ", " << cell.y;
        EXPECT_EQ(pixelAt(node, Point(0, 0)), c.hiddenCell);
        EXPECT_EQ(pixelAt(node, Point(8, 12)), c.hiddenCell);
        EXPECT_EQ(pixelAt(node, Point(0, 56)), c.aboveTopRow);
        EXPECT_EQ(pixelAt(node, Point(56, 0)), c.outside);
        EXPECT_EQ(pixelAt(node, Point(-56, -56)), c.outside);
        // Back at -1, so every layer entered during the frame was left again.
        EXPECT_EQ(ClippingNode::getCurrentLayer(), -1);
    }
}

TEST_F(ClippingNodeTest, TurnedBoardClipsTurned)
{
    struct Case {
        float degrees;
        Rgba alongDiagonal, alongAxis; // 40 pixels to the upper right, 60 straight up
    };
    // Unturned, (40, 40) is inside the corner cell and 60 is past the edge at 48. After 45 degrees
    // the first point lies 40 × √2 ≈ 56.6 along a board axis, outside the grid, and the second
    // falls on a diagonal at 60 / √2 ≈ 42.4 both ways, inside a corner cell.
    const Case cases[] = {{0.0f, RED, BLACK}, {45.0f, BLACK, RED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        ClippingNode* node = board();
        node->setRotation(c.degrees);
        drawFrame(node);
        EXPECT_EQ(opaque(readPixel(int(CENTRE) + 40, int(CENTRE) + 40)), c.alongDiagonal);
        EXPECT_EQ(opaque(readPixel(int(CENTRE), int(CENTRE) + 60)), c.alongAxis);
        EXPECT_EQ(pixelAt(node, Point(0, 0)), BLACK); // the hidden cell turns with it
        EXPECT_EQ(pixelAt(node, Point(-32, 32)), RED);
    }
}

TEST_F(ClippingNodeTest, ChildrenSeeTheirLayersBitAndTheStateComesBackAfterTheFrame)
{
    struct Case {
        const char* what;
        bool enableBefore;
    };
    for (const Case& c : {Case{"stencil test off before", false}, Case{"stencil test on before", true}}) {
        SCOPED_TRACE(c.what);
        readings.clear();
        ClippingNode* outer = ClippingNode::createWithStencil(square(64, WHITE, Point(0, 0)));
        outer->setPosition(Point(CENTRE, CENTRE));
        ClippingNode* inner = ClippingNode::createWithStencil(square(32, WHITE, Point(0, 0)));
        // The probe is added ahead of the inner node, so its reading comes first.
        outer->addChild(StencilProbe::create("outer", &readings));
        outer->addChild(inner);
        inner->addChild(StencilProbe::create("inner", &readings));

        glDisable(GL_STENCIL_TEST);
        // Every value differs from the GL default and from what the clip uses, so a field that is
        // not restored shows up in the comparison.
        if (c.enableBefore) {
            glEnable(GL_STENCIL_TEST);
            glStencilFunc(GL_LEQUAL, 5, 0x0F);
            glStencilOp(GL_INCR, GL_DECR, GL_INVERT);
            glStencilMask(0xF0);
        }
        const StencilReading before = readStencil();
        drawFrame(outer);

        ASSERT_EQ(readings.size(), 2u);
        EXPECT_EQ(readings[0].who, "outer");
        EXPECT_EQ(readings[0].stencil, firstLayerTest());
        StencilReading second = firstLayerTest();
        // Layer 1 tests bits 1 and 2 together, hence 3, so a pixel must lie inside both stencils.
        // It writes bit 2 only, which keeps the outer node's mark intact.
        second.ref = second.valueMask = 3;
        second.writeMask = 2;
        second.layer = 1;
        EXPECT_EQ(readings[1].who, "inner");
        EXPECT_EQ(readings[1].stencil, second);
        // The function, masks and operations must return even when the test was disabled before
        // the frame, not just the enable switch.
        EXPECT_EQ(readStencil(), before);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    // Puts back GL's default stencil state, since the last case leaves its own settings in force.
    glDisable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 0, ~0u);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilMask(~0u);
}

TEST_F(ClippingNodeTest, ChildBelowZeroDrawsBeforeTheNodeItselfAndBothAreClipped)
{
    SelfProbingClippingNode* node = SelfProbingClippingNode::create("self", &readings);
    node->setStencil(square(32, WHITE, Point(0, 0)));
    node->setPosition(Point(CENTRE, CENTRE));
    // Children at 0 are added before those at -1, so the expected order can only come from sorting
    // by z. Green covers x from -8 to 56 and red from -56 to 8, while the stencil admits -16 to
    // 16.
    node->addChildWithZOrder(StencilProbe::create("z 0", &readings), 0);
    node->addChildWithZOrder(square(64, GREEN, Point(24, 0)), 0);
    node->addChildWithZOrder(StencilProbe::create("z -1", &readings), -1);
    node->addChildWithZOrder(square(64, RED, Point(-24, 0)), -1);
    drawFrame(node);

    ASSERT_EQ(readings.size(), 3u);
    const char* expectedOrder[] = {"z -1", "self", "z 0"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(readings[i].who, expectedOrder[i]);
        EXPECT_EQ(readings[i].stencil, firstLayerTest()) << readings[i].who;
    }
    // At -10 and 10 only one of the squares is present. At -40 and 40 a square is present too, but
    // outside the stencil.
    EXPECT_EQ(pixelAt(node, Point(-10, 0)), RED);
    EXPECT_EQ(pixelAt(node, Point(10, 0)), GREEN);
    EXPECT_EQ(pixelAt(node, Point(-40, 0)), BLACK);
    EXPECT_EQ(pixelAt(node, Point(40, 0)), BLACK);
}

TEST_F(ClippingNodeTest, EachNodeInAFrameClipsWithItsOwnAlphaThreshold)
{
    // Three bands across the stencil: opaque, alpha 100 (0.39), transparent.
    std::vector<Rgba> pixels;
    // Columns 0 to 9 are opaque, 10 to 21 half transparent and 22 to 31 clear. With the sprite
    // centred at 16, the probed offsets -11, 0 and 11 fall in columns 5, 16 and 27.
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x)
            pixels.push_back(Rgba{255, 255, 255, std::uint8_t(x < 10 ? 255 : x < 22 ? 100 : 0)});
    }
    Texture2D* stencilTexture = makeTexture(32, 32, pixels);
    struct Case {
        float threshold;
        Rgba opaqueBand, halfBand, clearBand;
    };
    // A threshold of 1 ignores alpha, so even the clear band lets the child through. Alpha 100 /
    // 255 ≈ 0.39 fails against 0.5 and passes against 0.2.
    const Case cases[] = {
        {1.0f, RED, RED, RED},
        {0.5f, RED, BLACK, BLACK},
        {0.2f, RED, RED, BLACK},
    };
    // One root puts the three nodes in the same frame, where a threshold leaking from one node to
    // the next would show.
    Node* root = Node::create();
    std::vector<ClippingNode*> nodes;
    for (const Case& c : cases) {
        ClippingNode* node = ClippingNode::createWithStencil(Sprite::createWithTexture(stencilTexture));
        node->setAlphaThreshold(c.threshold);
        // The centres are 48, 128 and 208. Children are 48 wide, so neighbours stay 32 pixels
        // apart and cannot colour each other's probes.
        node->setPosition(Point(48.0f + 80.0f * float(nodes.size()), CENTRE));
        node->addChild(square(48, RED, Point(0, 0)));
        root->addChild(node);
        nodes.push_back(node);
    }
    drawFrame(root);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(cases[i].threshold);
        EXPECT_EQ(pixelAt(nodes[i], Point(-11, 0)), cases[i].opaqueBand);
        EXPECT_EQ(pixelAt(nodes[i], Point(0, 0)), cases[i].halfBand);
        EXPECT_EQ(pixelAt(nodes[i], Point(11, 0)), cases[i].clearBand);
        EXPECT_EQ(pixelAt(nodes[i], Point(0, 20)), BLACK); // above the stencil, inside the child
    }
}

TEST_F(ClippingNodeTest, WithoutAStencilNothingShowsOrEverythingWhenInverted)
{
    for (bool inverted : {false, true}) {
        SCOPED_TRACE(inverted ? "inverted" : "plain");
        ClippingNode* node = ClippingNode::create();
        node->setInverted(inverted);
        // A threshold below 1 with no stencil to apply it to must also get through the frame.
        node->setAlphaThreshold(0.5f);
        node->setPosition(Point(CENTRE, CENTRE));
        node->addChild(square(64, RED, Point(0, 0)));
        drawFrame(node);
        EXPECT_EQ(pixelAt(node, Point(0, 0)), inverted ? RED : BLACK);
        EXPECT_EQ(pixelAt(node, Point(30, -30)), inverted ? RED : BLACK);
        EXPECT_EQ(ClippingNode::getCurrentLayer(), -1);
    }
}

TEST_F(ClippingNodeTest, NestingPastTheStencilBitsLogsOnceAndClipsByTheOuterNodesOnly)
{
    // Eight 64-pixel stencils, then a ninth node whose blue stencil must not show.
    ClippingNode* outer = nullptr;
    ClippingNode* innermost = nullptr;
    // Each node becomes the child of the one before, so level n uses stencil bit n. Levels 0 to 7
    // fill eight bits and level 8 finds none left.
    for (int level = 0; level < 9; ++level) {
        Node* stencil = level < 8 ? static_cast<Node*>(square(64, WHITE, Point(0, 0)))
                                  : static_cast<Node*>(square(16, BLUE, Point(0, 20)));
        ClippingNode* node = ClippingNode::createWithStencil(stencil);
        if (innermost)
            innermost->addChild(node);
        else
            outer = node;
        innermost = node;
    }
    // Moving the outermost node moves the whole chain, so the eight stencils coincide and cover
    // -32 to 32.
    outer->setPosition(Point(CENTRE, CENTRE));
    Sprite* strip = Sprite::createWithTexture(makeFilledTexture(128, 16, RED));
    // The strip covers -28 to -12 vertically and the ninth stencil 12 to 28. They do not meet, so
    // if the ninth node clipped, the strip would vanish.
    strip->setPosition(Point(0, -20));
    innermost->addChild(strip);

    testing_support::LogCapture log;
    // The second frame proves that the message is not repeated and that the first left no state
    // behind.
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        drawFrame(outer);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_EQ(pixelAt(outer, Point(0, -20)), RED);
        EXPECT_EQ(pixelAt(outer, Point(50, -20)), BLACK); // outside the eight stencils
        EXPECT_EQ(pixelAt(outer, Point(0, 20)), BLACK);   // the ninth stencil
        EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
        // Leaving colour or depth writes switched off would hide whatever is drawn next, so both
        // masks are checked after the overflow path as well.
        GLboolean color[4] = {};
        glGetBooleanv(GL_COLOR_WRITEMASK, color);
        EXPECT_TRUE(color[0] && color[1] && color[2] && color[3]);
        GLboolean depth = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depth);
        EXPECT_TRUE(depth);
        EXPECT_EQ(ClippingNode::getCurrentLayer(), -1);
    }
    EXPECT_EQ(log.count("ClippingNode:"), 1u);
}

} // namespace
