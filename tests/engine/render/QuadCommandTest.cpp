/*
 * Checks how a QuadCommand turns program, blend pair and texture into a material id, and how it
 * applies that material to GL. The materialId helpers initialise a throwaway command and return
 * its id, which the tests compare with fixed hashes, with each other, or with the id of a reused
 * command. Tests without a program pass null and need no GL context. The fixture at the end
 * supplies one for the tests that use real program objects and read GL state back.
 */
#include "engine/render/QuadCommand.h"

#include "engine/render/GLProgram.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/TexturedQuad.h"

#include "support/GLTestContext.h"
#include "support/Translation.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

using namespace engine;
using testing_support::translation;

namespace {

/// What a command is initialised with.
struct CommandSetup {
    // These defaults are the reference material. A test changes one field at a time, so a
    // different id can only come from that field.
    unsigned int texture = 3;
    GLProgram* program = nullptr;
    BlendFunc blend = BlendFunc::NONE;
    float globalOrder = 0.0f;
    int quadCount = 1;
    Mat4 modelView = translation(0, 0);
};

/// The material id of a fresh command initialised with `setup`.
std::uint32_t materialId(const CommandSetup& setup)
{
    // Two quads, because quadCount goes up to 2 in the cases below. The command only borrows the
    // array, and both end together when this function returns.
    TexturedQuad quads[2];
    QuadCommand command;
    command.init(setup.globalOrder, setup.texture, setup.program, setup.blend, quads, setup.quadCount,
                 setup.modelView);
    return command.getMaterialId();
}

std::uint32_t materialId(unsigned int texture, GLProgram* program, BlendFunc blend)
{
    // Global order, quad count and matrix keep their defaults here, so the result depends on the
    // three arguments alone.
    CommandSetup setup;
    setup.texture = texture;
    setup.program = program;
    setup.blend = blend;
    return materialId(setup);
}

TEST(QuadCommandTest, NewCommandDrawsNothing)
{
    QuadCommand command;
    EXPECT_EQ(command.getType(), RenderCommand::Type::Quad);
    EXPECT_EQ(command.getGlobalOrder(), 0.0f);
    // Zero is the id before any init. Even a material without a program gets a computed hash, as
    // the fixed values below show.
    EXPECT_EQ(command.getMaterialId(), 0u);
    EXPECT_EQ(command.getTextureId(), 0u);
    EXPECT_EQ(command.getProgram(), nullptr);
    EXPECT_EQ(command.getBlendFunc(), BlendFunc::NONE);
    EXPECT_EQ(command.getQuads(), nullptr);
    EXPECT_EQ(command.getQuadCount(), 0);
}

TEST(QuadCommandTest, InitBorrowsTheQuadsAndCopiesTheMatrix)
{
    TexturedQuad quads[3];
    Mat4 modelView = translation(4, 5);
    QuadCommand command;
    command.init(2.0f, 7, nullptr, BlendFunc::ADDITIVE, quads, 3, modelView);
    // Changes the caller's matrix after init. A command that had kept a reference would report 100
    // below instead of 4.
    modelView.m[12] = 100.0f;

    EXPECT_EQ(command.getGlobalOrder(), 2.0f);
    EXPECT_EQ(command.getTextureId(), 7u);
    EXPECT_EQ(command.getBlendFunc(), BlendFunc::ADDITIVE);
    // The same address comes back, so the caller must keep the quads alive for as long as the
    // command is used.
    EXPECT_EQ(command.getQuads(), quads);
    EXPECT_EQ(command.getQuadCount(), 3);
    EXPECT_EQ(command.getModelView().m[12], 4.0f);
    EXPECT_EQ(command.getMaterialId(), 0x6D7EDED8u) << "its material's id, as below";
}

// The id is XXH32 (seed 0) of four little-endian words: the program object's
// name (0 for none), the blend pair's source and destination factors, the
// texture. The numbers were computed once outside the engine: the keys written
// to files with Python's struct.pack("<4I", ...), hashed by `xxhsum -H0`
// (Debian's xxhash 0.8.1), and again by a hand-written XXH32 in Python.
TEST(QuadCommandTest, MaterialIdIsTheHashOfProgramBlendPairAndTexture)
{
    const struct {
        // Lists the four hashed words in key order: program, source factor, destination factor,
        // texture.
        const char* what;
        unsigned int texture;
        BlendFunc blend;
        std::uint32_t id;
    } cases[] = {
        {"0, GL_ONE, GL_ZERO, 3", 3, {GL_ONE, GL_ZERO}, 0x0F4815F0u},
        {"0, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 3", 3, {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, 0x4F74E5BBu},
        {"0, GL_SRC_ALPHA, GL_ONE, 7", 7, {GL_SRC_ALPHA, GL_ONE}, 0x6D7EDED8u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // With a null program the first word is 0, so these ids can be fixed numbers that don't
        // depend on names GL hands out at run time.
        EXPECT_EQ(materialId(c.texture, nullptr, c.blend), c.id);
    }
}

// Commands batch together exactly when their ids agree: the same program,
// texture and blend pair, whatever their order, quads and matrices.
TEST(QuadCommandTest, CommandsShareAnIdExactlyWhenProgramTextureAndBlendAgree)
{
    const struct {
        const char* what;
        // Edits a default setup in place. The first three touch fields outside the material and
        // must leave the id alone; the last three each change one hashed word.
        std::function<void(CommandSetup&)> change;
        bool shared;
    } cases[] = {
        {"another global order", [](CommandSetup& s) { s.globalOrder = 5.0f; }, true},
        {"more quads", [](CommandSetup& s) { s.quadCount = 2; }, true},
        {"another matrix", [](CommandSetup& s) { s.modelView = translation(40, -7); }, true},
        {"another texture", [](CommandSetup& s) { s.texture = 4; }, false},
        {"another source factor", [](CommandSetup& s) { s.blend = {GL_SRC_ALPHA, GL_ZERO}; }, false},
        {"another destination factor", [](CommandSetup& s) { s.blend = {GL_ONE, GL_ONE}; }, false},
    };
    const std::uint32_t reference = materialId(CommandSetup());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CommandSetup other;
        c.change(other);
        // Checks both directions: a case marked shared must match the reference, and one that
        // isn't must differ from it.
        EXPECT_EQ(materialId(other) == reference, c.shared);
    }
}

TEST(QuadCommandTest, MaterialIdChangesWithTextureAndWithEitherBlendFactor)
{
    // Multiply and screen are spelled out as factor pairs, so pairs beyond the named BlendFunc
    // constants are covered too.
    const BlendFunc multiply = {GL_DST_COLOR, GL_ZERO};
    const BlendFunc screen = {GL_ONE_MINUS_DST_COLOR, GL_ONE};
    struct Case {
        const char* what;
        unsigned int texture;
        BlendFunc blend;
    };
    // The last entry has the same blending as the first and differs only in texture, so the
    // texture alone must separate their ids.
    const Case cases[] = {
        {"blending off", 3, BlendFunc::NONE},
        {"premultiplied", 3, BlendFunc::PREMULTIPLIED_ALPHA},
        {"straight", 3, BlendFunc::STRAIGHT_ALPHA},
        {"additive", 3, BlendFunc::ADDITIVE},
        {"multiply", 3, multiply},
        {"screen", 3, screen},
        {"another texture", 4, BlendFunc::NONE},
    };
    for (const Case& first : cases) {
        SCOPED_TRACE(first.what);
        for (const Case& second : cases) {
            // Compares addresses to skip an entry paired with itself. The seven entries leave 42
            // ordered pairs, which is each pair taken both ways round.
            if (&first == &second)
                continue;
            EXPECT_NE(materialId(first.texture, nullptr, first.blend),
                      materialId(second.texture, nullptr, second.blend))
                << "and " << second.what;
        }
    }
}

TEST(QuadCommandTest, ReusedCommandFollowsEachNewMaterial)
{
    TexturedQuad quad;
    // One command goes through all the steps, so an id left over from an earlier init would show
    // up as a mismatch.
    QuadCommand command;
    struct Step {
        unsigned int texture;
        BlendFunc blend;
    };
    // Repeats included: an unchanged material keeps its id, a changed one gets the new one.
    for (const Step& step : {Step{3, BlendFunc::NONE}, Step{3, BlendFunc::NONE}, Step{4, BlendFunc::NONE},
                             Step{4, BlendFunc::ADDITIVE}, Step{3, BlendFunc::NONE}}) {
        // The last step returns to the first material after both texture and blending have
        // changed, so its id must return to the first value too.
        command.init(0.0f, step.texture, nullptr, step.blend, &quad, 1, translation(0, 0));
        EXPECT_EQ(command.getMaterialId(), materialId(step.texture, nullptr, step.blend))
            << "as a fresh command's, texture " << step.texture;
    }
}

class QuadCommandGLTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(gl.isReady()); }

    static GLint glInteger(GLenum name)
    {
        // GL leaves the variable untouched when a query fails, so a bad name gives 0 rather than
        // an undefined value.
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    }

    testing_support::GLTestContext gl;
};

TEST_F(QuadCommandGLTest, MaterialIdFollowsTheProgramObject)
{
    ShaderCache* cache = ShaderCache::getInstance();
    GLProgram* first = cache->getProgram(BuiltinProgramKey::POSITION_TEXTURE_COLOR_NO_MVP);
    GLProgram* second = cache->getProgram(BuiltinProgramKey::POSITION_TEXTURE_COLOR);
    // The ids can only be told apart by program if GL gave the two programs different names, so
    // this is settled before comparing them.
    ASSERT_NE(first->getProgram(), second->getProgram());
    EXPECT_NE(materialId(1, first, BlendFunc::NONE), materialId(1, second, BlendFunc::NONE));
    // A null program is hashed as 0, a name GL never gives to a program object, so it can't
    // coincide with the first program's key.
    EXPECT_NE(materialId(1, first, BlendFunc::NONE), materialId(1, nullptr, BlendFunc::NONE));

    // One command re-initialised with the other program takes that program's id.
    TexturedQuad quad;
    QuadCommand command;
    command.init(0.0f, 1, first, BlendFunc::NONE, &quad, 1, translation(0, 0));
    // Only the program differs from the previous init. A command that looked for changes in
    // texture and blending alone would keep the first id.
    command.init(0.0f, 1, second, BlendFunc::NONE, &quad, 1, translation(0, 0));
    EXPECT_EQ(command.getMaterialId(), materialId(1, second, BlendFunc::NONE));
}

TEST_F(QuadCommandGLTest, ApplyMaterialMakesProgramTextureAndBlendCurrent)
{
    GLProgram* program = ShaderCache::getInstance()->getProgram(BuiltinProgramKey::POSITION_TEXTURE_COLOR);
    GLuint texture = 0;
    // This only reserves a name. The texture object comes into being when applyMaterial first
    // binds it, and the test needs no pixels in it.
    glGenTextures(1, &texture);
    TexturedQuad quad;
    QuadCommand command;
    command.init(0.0f, texture, program, BlendFunc::STRAIGHT_ALPHA, &quad, 1, translation(0, 0));

    command.applyMaterial();

    // The queries ask GL itself, so they show what really reached the driver rather than what the
    // engine believes is set.
    EXPECT_EQ(GLuint(glInteger(GL_CURRENT_PROGRAM)), program->getProgram());
    EXPECT_EQ(GLuint(glInteger(GL_TEXTURE_BINDING_2D)), texture);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glInteger(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(glInteger(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
    glDeleteTextures(1, &texture);
}

} // namespace
