/*
 * Drives the command renderer through whole frames and checks what reaches GL: the order of the
 * commands, how quads merge into draws, how often the buffer is uploaded and which pixels come
 * out. The fixture owns the GL context, the renderer, three one-texel textures and the storage for
 * most commands. A test queues commands, calls render, and then reads the statistics, the list of
 * marks or the pixels. Commands are queued by pointer, so they have to stay in place until render
 * returns, and the renderer's GL objects must exist before anything is queued.
 */
#include "engine/render/CommandRenderer.h"

#include "engine/base/Mat4.h"
#include "engine/render/BatchCommand.h"
#include "engine/render/CustomCommand.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/GroupCommand.h"
#include "engine/render/QuadCommand.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/TexturedQuad.h"

#include "support/GLCallCounter.h"
#include "support/GLTestContext.h"
#include "support/Translation.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

using namespace engine;
using testing_support::GLCallCounter;
using testing_support::Rgba;
using testing_support::translation;

namespace {

const Rgba EMPTY = {0, 0, 0, 0};
const Rgba RED = {255, 0, 0, 255};
const Rgba GREEN = {0, 255, 0, 255};
const Rgba BLUE = {0, 0, 255, 255};

constexpr int CAPACITY = CommandRenderer::QUAD_BUFFER_CAPACITY;

/// A quad over the rectangle from (x, y), `size` pixels wide and high, showing
/// the whole texture tinted by `color`.
TexturedQuad makeQuad(float x, float y, float size, Color4B color = Color4B::WHITE)
{
    // The top corners take the larger y and a v of 0, so y grows upwards while v grows downwards.
    TexturedQuad quad;
    quad.topLeft = {{x, y + size, 0}, color, {0, 0}};
    quad.bottomLeft = {{x, y, 0}, color, {0, 1}};
    quad.topRight = {{x + size, y + size, 0}, color, {1, 0}};
    quad.bottomRight = {{x + size, y, 0}, color, {1, 1}};
    return quad;
}

GLint vertexAttrib(GLuint index, GLenum name)
{
    GLint value = 0;
    glGetVertexAttribiv(index, name, &value);
    return value;
}

// When an attribute is set up with a buffer bound, GL keeps its pointer as a byte offset into that
// buffer. Turning it into an integer lets a test compare it with the offset of a field.
std::uintptr_t vertexAttribOffset(GLuint index)
{
    void* pointer = nullptr;
    glGetVertexAttribPointerv(index, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    return reinterpret_cast<std::uintptr_t>(pointer);
}

/// The GL buffer holding `bytes` bytes: the renderer keeps its names to itself.
GLuint findBufferOfSize(GLint bytes)
{
    // GL cannot list its buffers, so the names 1 to 63 are probed in turn. The first buffer of the
    // right size wins, and 0 means that none was found.
    for (GLuint name = 1; name < 64; ++name) {
        if (!glIsBuffer(name))
            continue;
        // The copy-read target leaves the array and element bindings alone, which the tests check
        // and the renderer uses.
        glBindBuffer(GL_COPY_READ_BUFFER, name);
        GLint size = 0;
        glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &size);
        glBindBuffer(GL_COPY_READ_BUFFER, 0);
        if (size == bytes)
            return name;
    }
    return 0;
}

/// Uploads of the quad buffer, whichever way the renderer takes: a copy, or a
/// mapping of the GL buffer written in place.
struct UploadCounter {
    GLCallCounter<__glewBufferData> copies;
    GLCallCounter<__glewMapBufferRange> mappings;
    // The sum counts an upload once by either path, so tests that use it hold with and without
    // buffer mapping. The two counters are read separately only where the path itself matters.
    int calls() const { return copies.calls() + mappings.calls(); }
};

/// While it lives, the context seems to have no buffer mapping.
class NoBufferMapping {
public:
    // Members are initialised before the constructor's body runs, so _saved already holds the real
    // entry point when the global pointer is cleared.
    NoBufferMapping() { __glewMapBufferRange = nullptr; }
    ~NoBufferMapping() { __glewMapBufferRange = _saved; }

    // With a copy there would be two destructors, and the first to run would bring the entry point
    // back while the other object still lives.
    NoBufferMapping(const NoBufferMapping&) = delete;
    NoBufferMapping& operator=(const NoBufferMapping&) = delete;

private:
    PFNGLMAPBUFFERRANGEPROC _saved = __glewMapBufferRange;
};

/// A command of no type the renderer knows.
class UnknownCommand : public RenderCommand {};

class CommandRendererTest : public ::testing::Test {
protected:
    // The order matters: the shader program and the textures need a ready context, and
    // initGLObjects has to run before a test body queues its first command, because a renderer
    // without its GL objects drops what it is given.
    void SetUp() override
    {
        ASSERT_TRUE(gl.isReady());
        gl.usePixelProjection();
        gl.clear();
        // Quads with different matrices can share one draw, so the renderer moves their vertices
        // on the CPU. The shader must therefore not apply a model view of its own.
        program = ShaderCache::getInstance()->getProgram(BuiltinProgramKey::POSITION_TEXTURE_COLOR_NO_MVP);
        ASSERT_NE(program, nullptr);
        white = makeTexture(Color4B::WHITE);
        red = makeTexture(Color4B::RED);
        green = makeTexture(Color4B::GREEN);
        renderer.initGLObjects();
    }

    void TearDown() override
    {
        // GL may hand out a deleted name again. Deleting through the state cache gives it the
        // chance to forget the name, so that a later texture is not mistaken for one already
        // bound.
        for (GLuint texture : {white, red, green})
            GLStateCache::deleteTexture(texture);
    }

    static GLuint makeTexture(Color4B color)
    {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        GLStateCache::bindTexture2D(texture);
        // GL's default minifying filter expects mipmaps. With only level 0 uploaded the texture
        // would count as incomplete and not show its colour, so a filter without mipmaps is set.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // The colour is read as four consecutive bytes, red first, straight from the Color4B.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &color);
        return texture;
    }

    /// Queue `count` quads of `quads` with `texture`, moved by `modelView`.
    QuadCommand* queueQuads(TexturedQuad* quads, int count, GLuint texture, float order = 0.0f,
                            const Mat4& modelView = translation(0, 0), BlendFunc blend = BlendFunc::NONE)
    {
        QuadCommand& command = quadCommands.emplace_back();
        command.init(order, texture, program, blend, quads, count, modelView);
        renderer.addCommand(&command);
        return &command;
    }

    /// Queue a custom command that notes `name` in `drawn` when it runs.
    CustomCommand* queueMark(const std::string& name, float order = 0.0f)
    {
        CustomCommand& command = customCommands.emplace_back();
        // The name is captured by value because the callback runs later, inside render, when the
        // argument may be gone.
        command.callback = [this, name] { drawn.push_back(name); };
        command.init(order);
        renderer.addCommand(&command);
        return &command;
    }

    // Members are built from top to bottom and destroyed in reverse, so the context exists before
    // the renderer and outlives it.
    testing_support::GLTestContext gl;
    CommandRenderer renderer;
    GLProgram* program = nullptr;
    GLuint white = 0, red = 0, green = 0;
    // A deque leaves its elements where they are when it grows at the end. A vector could move
    // them and leave the renderer with dangling pointers.
    std::deque<QuadCommand> quadCommands;
    std::deque<CustomCommand> customCommands;
    std::vector<std::string> drawn;
};

TEST_F(CommandRendererTest, IndexBufferDrawsEachQuadAsTwoTrianglesOfItsCorners)
{
    // The buffers are recognised by size: six 16-bit indices, or 12 bytes, per quad here, and four
    // vertex records of 24 bytes, or 96, per quad for the vertex buffer below.
    const GLuint indexBuffer = findBufferOfSize(CAPACITY * 6 * 2);
    ASSERT_NE(indexBuffer, 0u);
    std::vector<std::uint16_t> indices(std::size_t(CAPACITY) * 6);
    glBindBuffer(GL_COPY_READ_BUFFER, indexBuffer);
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0, GLsizeiptr(indices.size() * 2), indices.data());
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    for (int quad : {0, 1, CAPACITY - 1}) {
        SCOPED_TRACE(quad);
        const std::uint16_t* six = &indices[std::size_t(quad) * 6];
        const int first = 4 * quad;
        // The two triangles share the edge from first + 1 to first + 2, and starting the second at
        // the opposite corner gives both the same winding. For quad 1, first is 4 and the indices
        // are 4, 5, 6 and 7, 6, 5.
        EXPECT_EQ(std::vector<int>(six, six + 6),
                  (std::vector<int>{first, first + 1, first + 2, first + 3, first + 2, first + 1}));
    }
    EXPECT_NE(findBufferOfSize(CAPACITY * 96), 0u) << "vertex buffer of the whole quad buffer";
}

TEST_F(CommandRendererTest, FlushPointsTheAttributesAtTheVertexRecord)
{
    TexturedQuad quad = makeQuad(0, 0, 8);
    queueQuads(&quad, 1, white);
    renderer.render();
    struct Case {
        GLuint attribute;
        GLint size;
        GLenum type;
        GLint normalized;
        std::uintptr_t offset;
    };
    // One record is three position floats at offset 0, four colour bytes at 12 and two texture
    // coordinate floats at 16, 24 bytes in all. The colour is normalised, so a byte of 255 reaches
    // the shader as 1.0.
    const Case cases[] = {
        {GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0},
        {GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, 12},
        {GLProgram::VERTEX_ATTRIB_TEX_COORDS, 2, GL_FLOAT, GL_FALSE, 16},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.attribute);
        EXPECT_EQ(vertexAttrib(test.attribute, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_TRUE);
        EXPECT_EQ(vertexAttrib(test.attribute, GL_VERTEX_ATTRIB_ARRAY_SIZE), test.size);
        EXPECT_EQ(GLenum(vertexAttrib(test.attribute, GL_VERTEX_ATTRIB_ARRAY_TYPE)), test.type);
        EXPECT_EQ(vertexAttrib(test.attribute, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED), test.normalized);
        EXPECT_EQ(vertexAttrib(test.attribute, GL_VERTEX_ATTRIB_ARRAY_STRIDE), 24);
        EXPECT_EQ(vertexAttribOffset(test.attribute), test.offset);
    }
    // Starting from -1 keeps a query that wrote nothing from passing as the expected 0. The
    // attributes remember the buffer they were set up with, so unbinding it afterwards does not
    // disturb the pointers checked above.
    GLint arrayBuffer = -1, elementBuffer = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
    EXPECT_EQ(arrayBuffer, 0) << "unbound after the flush";
    EXPECT_EQ(elementBuffer, 0) << "unbound after the flush";
}

TEST_F(CommandRendererTest, FrameWithoutCommandsDrawsNothing)
{
    UploadCounter uploads;
    renderer.addDrawStats(3, 9); // from the last frame
    // render resets the counts itself, so the 3 and 9 must be gone even though no command is
    // queued.
    renderer.render();
    EXPECT_EQ(uploads.calls(), 0);
    EXPECT_EQ(renderer.getDrawCallCount(), 0u);
    EXPECT_EQ(renderer.getDrawnVertexCount(), 0u);
}

TEST_F(CommandRendererTest, DrawsOutsideTheBatchingAddToTheStatistics)
{
    TexturedQuad quad = makeQuad(0, 0, 8);
    queueQuads(&quad, 1, white);
    CustomCommand& colourLayer = customCommands.emplace_back();
    colourLayer.callback = [this] { renderer.addDrawStats(1, 4); };
    renderer.addCommand(&colourLayer);
    renderer.render();
    // A quad counts as 6 vertices, one for each index. The callback runs after the counts were
    // reset, so its 1 draw and 4 vertices are added to the quad's 1 and 6, giving 2 and 10.
    EXPECT_EQ(renderer.getDrawCallCount(), 2u);
    EXPECT_EQ(renderer.getDrawnVertexCount(), 10u);
}

TEST_F(CommandRendererTest, ConsecutiveQuadsOfOneMaterialShareOneDrawUnlessSomethingComesBetween)
{
    // None of the commands placed between the quads draws or counts anything: the custom one has
    // no callback and the batch has no atlas. The second draw comes purely from the run of quads
    // being cut in two.
    UnknownCommand unknown;
    CustomCommand custom;
    BatchCommand batch;
    batch.init(0.0f, program, BlendFunc::NONE, nullptr, translation(0, 0));
    struct Case {
        const char* what;
        RenderCommand* between;
        unsigned int draws;
    };
    const Case cases[] = {
        {"nothing between", nullptr, 1},
        {"a custom command", &custom, 2},
        {"a batch command", &batch, 2},
        {"a command of unknown type", &unknown, 2},
    };
    TexturedQuad quads[] = {makeQuad(0, 0, 8), makeQuad(20, 0, 8)};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        queueQuads(&quads[0], 1, white, 0.0f, translation(0, 0));
        if (test.between)
            renderer.addCommand(test.between);
        queueQuads(&quads[1], 1, white, 0.0f, translation(0, 30)); // matrices may differ
        renderer.render();
        // The counts start again with each render, so one renderer can serve all the cases.
        EXPECT_EQ(renderer.getDrawCallCount(), test.draws);
        EXPECT_EQ(renderer.getDrawnVertexCount(), 12u);
    }
}

TEST_F(CommandRendererTest, DifferentTexturesOrBlendPairsBreakTheRun)
{
    const BlendFunc multiply = {GL_DST_COLOR, GL_ZERO};
    const BlendFunc screen = {GL_ONE_MINUS_DST_COLOR, GL_ONE};
    struct Case {
        const char* what;
        GLuint texture[3];
        BlendFunc blend[3];
        unsigned int draws;
    };
    // The texture numbers are indices into the array in the loop, 1 for white and 2 for red.
    // Interleaved textures cost three draws because only neighbours are merged; bringing equal
    // materials together would change which quad covers which.
    const Case cases[] = {
        {"one material", {1, 1, 1}, {multiply, multiply, multiply}, 1},
        {"textures interleaved", {1, 2, 1}, {multiply, multiply, multiply}, 3},
        {"two unusual blend pairs", {1, 1, 1}, {multiply, multiply, screen}, 2},
        {"blending off, then premultiplied", {1, 1, 1}, {BlendFunc::NONE, BlendFunc::NONE, BlendFunc::PREMULTIPLIED_ALPHA}, 2},
    };
    TexturedQuad quad = makeQuad(0, 0, 4);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const GLuint textures[] = {0, white, red};
        for (int i = 0; i < 3; ++i)
            queueQuads(&quad, 1, textures[test.texture[i]], 0.0f, translation(0, 0), test.blend[i]);
        renderer.render();
        EXPECT_EQ(renderer.getDrawCallCount(), test.draws);
        EXPECT_EQ(renderer.getDrawnVertexCount(), 18u);
    }
}

TEST_F(CommandRendererTest, FullBufferTakesOneUploadAndOneQuadMoreTakesTwo)
{
    std::vector<TexturedQuad> quads(CAPACITY + 1, makeQuad(-50, -50, 4)); // off screen
    // Only the cases that queue CAPACITY + 1 quads reach this one. Its pixel shows that the quad
    // past the full buffer is drawn and not lost.
    quads.back() = makeQuad(100, 100, 10, Color4B::BLUE);
    struct Case {
        const char* what;
        std::vector<int> commandSizes;
        int uploads;
        unsigned int draws;
    };
    // A command of 10 quads followed by one of CAPACITY - 9 adds up to one more than the buffer
    // holds, which costs a second upload and draw. With CAPACITY - 10 the sum is exactly CAPACITY
    // and one of each is enough.
    const Case cases[] = {
        {"exactly full", {CAPACITY}, 1, 1},
        {"one more quad in its own command", {CAPACITY, 1}, 2, 2},
        {"a command larger than the buffer", {CAPACITY + 1}, 2, 2},
        {"a command that no longer fits", {10, CAPACITY - 9}, 2, 2},
        {"a command that exactly fills the rest", {10, CAPACITY - 10}, 1, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        gl.clear();
        // The commands take consecutive slices of the array. After the loop this is the total
        // number queued, from which the vertex count and the visibility of the last quad follow.
        int first = 0;
        for (int size : test.commandSizes) {
            queueQuads(&quads[std::size_t(first)], size, white);
            first += size;
        }
        // Created after the queuing and anew for each case, so that it counts the uploads of this
        // one render.
        UploadCounter uploads;
        renderer.render();
        EXPECT_EQ(uploads.calls(), test.uploads);
        EXPECT_EQ(renderer.getDrawCallCount(), test.draws);
        EXPECT_EQ(renderer.getDrawnVertexCount(), unsigned(first) * 6);
        EXPECT_EQ(gl.readPixel(105, 105), first == CAPACITY + 1 ? BLUE : EMPTY) << "the last quad";
    }
}

TEST_F(CommandRendererTest, ACommandLargerThanTheBufferFillsWhatIsLeftBeforeIt)
{
    // Flushing the 10 quads first would not keep the large command whole
    // anyway; it would only cost a third upload and draw.
    std::vector<TexturedQuad> quads(CAPACITY + 11, makeQuad(-50, -50, 4));
    queueQuads(&quads[0], 10, white);
    queueQuads(&quads[10], CAPACITY + 1, white);
    UploadCounter uploads;
    renderer.render();
    // The first upload takes the 10 quads and CAPACITY - 10 from the large command; the 11 quads
    // left over go into the second.
    EXPECT_EQ(uploads.calls(), 2);
    EXPECT_EQ(renderer.getDrawCallCount(), 2u);
    EXPECT_EQ(renderer.getDrawnVertexCount(), unsigned(CAPACITY + 11) * 6);
}

TEST_F(CommandRendererTest, CommandsAreDrawnByGlobalOrderAndZeroOrdersAsQueued)
{
    queueMark("1", 1.0f);
    queueMark("0 first", 0.0f);
    queueMark("-1", -1.0f);
    // NaN is neither below nor above zero, so it has to be treated like the zero orders and keep
    // its place in the queue. Handed to a sort as it is, it would break the ordering that the
    // comparison must provide.
    queueMark("NaN", std::nanf(""));
    queueMark("0 last", 0.0f);
    queueMark("-1 again", -1.0f);
    renderer.render();
    EXPECT_EQ(drawn, (std::vector<std::string>{"-1", "-1 again", "0 first", "NaN", "0 last", "1"}));
}

TEST_F(CommandRendererTest, GroupsAreDrawnWhereTheyFallInTheirQueue)
{
    GroupCommand outer;
    GroupCommand inner;
    GroupCommand empty;
    queueMark("before");
    // A group takes three steps: init, addCommand to place it in the current queue, and pushGroup
    // to send the commands that follow into its own queue until popGroup.
    outer.init(0.0f);
    renderer.addCommand(&outer);
    renderer.pushGroup(outer.getRenderQueueId());
    queueMark("outer late", 1.0f); // sorted within the group's own queue
    queueMark("outer first");
    inner.init(0.0f);
    renderer.addCommand(&inner);
    renderer.pushGroup(inner.getRenderQueueId());
    queueMark("inner");
    renderer.popGroup();
    queueMark("outer after inner");
    renderer.popGroup();
    // Nothing is ever pushed into this group, so drawing it has to pass straight on to the next
    // command.
    empty.init(0.0f);
    renderer.addCommand(&empty);
    queueMark("after");
    renderer.render();
    // The mark "outer late" has order 1 but still comes before "after", which has order 0. An
    // order counts only within its own queue, and a group is drawn whole at the place where it was
    // added.
    EXPECT_EQ(drawn, (std::vector<std::string>{"before", "outer first", "inner", "outer after inner",
                                               "outer late", "after"}));

    drawn.clear();
    queueMark("next frame");
    renderer.render();
    EXPECT_EQ(drawn, std::vector<std::string>{"next frame"}) << "every queue is emptied";
}

TEST_F(CommandRendererTest, QuadsOnBothSidesOfAGroupAreNotDrawnTogether)
{
    // The three quads share one material and would make a single draw if they were neighbours in
    // one queue. The run has to end both on entering the group and on leaving it.
    TexturedQuad quads[] = {makeQuad(0, 0, 8), makeQuad(20, 0, 8), makeQuad(40, 0, 8)};
    GroupCommand group;
    queueQuads(&quads[0], 1, white);
    group.init(0.0f);
    renderer.addCommand(&group);
    renderer.pushGroup(group.getRenderQueueId());
    queueQuads(&quads[1], 1, white);
    renderer.popGroup();
    queueQuads(&quads[2], 1, white);
    renderer.render();
    EXPECT_EQ(renderer.getDrawCallCount(), 3u);
}

TEST_F(CommandRendererTest, CommandsForMissingQueuesAndUnpairedPopsAreDropped)
{
    GroupCommand itself;
    renderer.pushGroup(99); // no such queue
    // The mark must not fall back to the main queue: the unknown id stays in force until its own
    // popGroup.
    queueMark("lost");
    renderer.popGroup();
    renderer.popGroup(); // nothing to pop: the main queue stays
    queueMark("kept");
    // A group inside its own queue would be walked for ever.
    itself.init(0.0f);
    renderer.pushGroup(itself.getRenderQueueId());
    // Adding the group while its own queue is current has to be refused, yet the mark after it
    // still goes into that queue. The later addCommand, made from the main queue, is what gets
    // "inside" drawn, and only once.
    renderer.addCommand(&itself);
    queueMark("inside");
    renderer.popGroup();
    renderer.addCommand(&itself);
    renderer.render();
    EXPECT_EQ(drawn, (std::vector<std::string>{"kept", "inside"}));
}

TEST_F(CommandRendererTest, CommandsQueuedBeforeTheGLObjectsAreDropped)
{
    CommandRenderer early;
    CustomCommand command;
    int calls = 0;
    command.callback = [&calls] { ++calls; };
    early.addCommand(&command);
    // Rendering without GL objects must be harmless, and the command refused earlier must not turn
    // up again once the objects exist.
    early.render();
    early.initGLObjects();
    early.render();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(early.getDrawCallCount(), 0u);
}

TEST_F(CommandRendererTest, QuadCommandsWithoutQuadsAreSkipped)
{
    TexturedQuad quad = makeQuad(0, 0, 8);
    // Three ways of having nothing to draw, one at a time: no array in spite of a count of 3, a
    // count of zero, and a negative count. None may cause even an empty upload.
    queueQuads(nullptr, 3, white);
    queueQuads(&quad, 0, white);
    queueQuads(&quad, -2, white);
    UploadCounter uploads;
    renderer.render();
    EXPECT_EQ(uploads.calls(), 0);
    EXPECT_EQ(renderer.getDrawCallCount(), 0u);
}

TEST_F(CommandRendererTest, SceneOfTwoTexturesInterleavedLooksRight)
{
    // Quads made at the origin and moved by their matrices on the CPU.
    TexturedQuad quads[] = {makeQuad(0, 0, 20), makeQuad(0, 0, 20), makeQuad(0, 0, 20),
                            makeQuad(0, 0, 20, Color4B::BLUE)};
    queueQuads(&quads[0], 1, red, 0.0f, translation(10, 10));
    queueQuads(&quads[1], 1, green, 0.0f, translation(40, 10));
    queueQuads(&quads[2], 1, red, 0.0f, translation(70, 10));
    queueQuads(&quads[3], 1, white, 0.0f, translation(100, 10)); // tinted by its vertex colour
    queueQuads(&quads[1], 1, green, -1.0f, translation(10, 10)); // drawn first, under the red one
    queueQuads(&quads[0], 1, red, 1.0f, translation(40, 40)); // drawn last
    renderer.render();

    struct Pixel {
        int x, y;
        Rgba expected;
    };
    // A quad of 20 pixels moved to 10 covers pixels 10 to 29. So 29, 29 is its last corner, 30, 20
    // lies in the gap before the green quad, and 9, 9 is just outside. Red at 20, 20 shows that
    // the green quad of order -1 was drawn beneath.
    const Pixel pixels[] = {
        {10, 10, RED},   {29, 29, RED}, {20, 20, RED}, {30, 20, EMPTY}, {45, 15, GREEN},
        {75, 25, RED},   {105, 15, BLUE}, {45, 45, RED}, {9, 9, EMPTY}, {125, 15, EMPTY},
    };
    for (const Pixel& pixel : pixels)
        EXPECT_EQ(gl.readPixel(pixel.x, pixel.y), pixel.expected) << pixel.x << ", " << pixel.y;
    // Sorted by order the textures run green, red, green, red, white, red. No two neighbours
    // match, so six quads take six draws.
    EXPECT_EQ(renderer.getDrawCallCount(), 6u);
}

TEST_F(CommandRendererTest, MaterialIsAppliedAgainAfterACommandThatChangedGLState)
{
    TexturedQuad quads[] = {makeQuad(0, 0, 10), makeQuad(20, 0, 10)};
    queueQuads(&quads[0], 1, red);
    CustomCommand& other = customCommands.emplace_back();
    // The callback leaves green bound. A renderer that still took red for the current material
    // would draw the second quad green.
    other.callback = [this] { GLStateCache::bindTexture2D(green); };
    renderer.addCommand(&other);
    queueQuads(&quads[1], 1, red);
    renderer.render();
    EXPECT_EQ(gl.readPixel(5, 5), RED);
    EXPECT_EQ(gl.readPixel(25, 5), RED);

    // And at the start of the next frame, whatever was bound since.
    GLStateCache::bindTexture2D(green);
    gl.clear();
    // The last frame ended on this same red material, the case in which remembering it from one
    // frame to the next would go wrong.
    queueQuads(&quads[0], 1, red);
    renderer.render();
    EXPECT_EQ(gl.readPixel(5, 5), RED);
    EXPECT_EQ(gl.readPixel(25, 5), EMPTY);
}

TEST_F(CommandRendererTest, TheMappedBufferAndTheCopyDrawTheSamePixels)
{
    // More quads than one buffer holds, so a frame maps (or copies) twice;
    // the last ones land in the second buffer, moved by their matrix.
    std::vector<TexturedQuad> quads(CAPACITY + 3, makeQuad(-50, -50, 4));
    quads[0] = makeQuad(0, 0, 10, Color4B::BLUE);
    quads[CAPACITY] = makeQuad(0, 0, 10);
    quads[CAPACITY + 1] = makeQuad(12, 0, 10, Color4B::GREEN);
    // Half-transparent and drawn with blending, this quad brings mixed colours into the comparison
    // of the two upload paths.
    quads[CAPACITY + 2] = makeQuad(24, 3, 5, Color4B(255, 255, 255, 128));
    const auto drawScene = [&](CommandRenderer& target) {
        gl.clear();
        // The fixture's deque holds the commands for both renderers, so the pointers stay valid
        // until render has finished.
        QuadCommand& command = quadCommands.emplace_back();
        command.init(0.0f, white, program, BlendFunc::STRAIGHT_ALPHA, quads.data(), CAPACITY,
                     translation(0, 0));
        target.addCommand(&command);
        QuadCommand& moved = quadCommands.emplace_back();
        moved.init(0.0f, red, program, BlendFunc::STRAIGHT_ALPHA, &quads[CAPACITY], 3, translation(30, 40));
        target.addCommand(&moved);
        target.render();
        std::vector<Rgba> pixels;
        // Pixels are collected row by row, 70 to a row, so the pixel at x, y is found at index y *
        // 70 + x.
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 70; ++x)
                pixels.push_back(gl.readPixel(x, y));
        }
        return pixels;
    };
    // One counter at a time: counters of one entry point must not overlap.
    const auto drawCounted = [&](CommandRenderer& target, int expectedMappings, int expectedCopies) {
        UploadCounter uploads;
        std::vector<Rgba> pixels = drawScene(target);
        EXPECT_EQ(uploads.mappings.calls(), expectedMappings);
        EXPECT_EQ(uploads.copies.calls(), expectedCopies);
        return pixels;
    };
    const std::vector<Rgba> mapped = drawCounted(renderer, 2, 0);
    CommandRenderer copying;
    {
        // The mapping function is missing only while initGLObjects runs and is back by the time
        // this renderer draws. It must go on copying all the same, so the way of uploading is
        // settled during initGLObjects.
        NoBufferMapping noMapping;
        copying.initGLObjects();
    }
    const std::vector<Rgba> copied = drawCounted(copying, 0, 2);
    EXPECT_EQ(copied, mapped);
    EXPECT_EQ(mapped[5], BLUE) << "the first buffer's quad";
    EXPECT_EQ(mapped[std::size_t(45 * 70 + 35)], RED) << "the second buffer's first quad, moved";
    // The quad starts at 12 and is moved by 30, so it covers x from 42 to 51 and includes 47. Red
    // times green leaves no colour but full alpha, which tells the pixel from an empty one with
    // alpha 0.
    EXPECT_EQ(mapped[std::size_t(45 * 70 + 47)], (Rgba{0, 0, 0, 255})) << "the red quad tinted green";
}

} // namespace
