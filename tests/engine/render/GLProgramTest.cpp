/*
 * Builds small shader programs in a live GL context and checks compiling, linking, failure logs,
 * the cache of uniform values and the upload of the built-in uniforms. A program goes through
 * fixed steps, which buildProgram performs in order: compile the sources, bind the attribute
 * locations, link, and look up the built-in uniforms. Tests then set values and read them back
 * from GL, or count GL calls to see that an unchanged value is not sent again. Matrices, time and
 * random numbers come from shared engine state, which the tests set up first and, for the
 * director, release at the end.
 */
#include "engine/render/GLProgram.h"

#include "engine/base/Mat4.h"
#include "engine/base/MatrixStacks.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/posix/Rand.h"
#include "engine/render/GLStateCache.h"

#include "support/GLCallCounter.h"
#include "support/GLTestContext.h"
#include "support/TempFolder.h"
#include "support/Translation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace engine;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing_support::GLCallCounter;
using testing_support::translation;

namespace {

// The matrix is not declared here. The header put in front of every source declares it, and
// without that header this would not compile.
const char* const POSITION_VERTEX = R"(
attribute vec4 a_position;
void main() { gl_Position = u_MVPMatrix * a_position; }
)";

const char* const WHITE_FRAGMENT = R"(
void main() { gl_FragColor = vec4(1.0); }
)";

/// A fragment source that keeps the uniforms below alive.
const char* const UNIFORMS_FRAGMENT = R"(
uniform float u_float;
uniform int u_int;
uniform vec2 u_vec2;
uniform vec4 u_vec4;
uniform vec4 u_vec4s[2];
void main() { gl_FragColor = vec4(u_float, float(u_int), u_vec2.x, 1.0) + u_vec4 + u_vec4s[0] + u_vec4s[1]; }
)";

/// A linked program ready to use, or null.
RefPtr<GLProgram> buildProgram(const char* vertex, const char* fragment)
{
    // adopt takes over the reference that came with new, so the early returns below also free the
    // program.
    auto program = RefPtr<GLProgram>::adopt(new GLProgram());
    if (!program->initWithSources(vertex, fragment))
        return nullptr;
    // An attribute location takes effect only at the next link, so it is bound first. Uniform
    // locations exist only after a link, which is why they are looked up last.
    program->bindAttribLocation(BuiltinAttributeName::POSITION, GLProgram::VERTEX_ATTRIB_POSITION);
    if (!program->link())
        return nullptr;
    program->updateBuiltinUniformLocations();
    return program;
}

/// A vertex source that uses exactly the built-in uniforms in `expression` (a vec4).
std::string vertexUsing(const std::string& expression)
{
    // The expression feeds into the position because a linker may drop uniforms that do not affect
    // the output, and a dropped one has no location.
    return "attribute vec4 a_position;\nvoid main() { gl_Position = a_position + " + expression + "; }\n";
}

// Reads what GL stores for this program, whichever program is in use. GL writes as many floats as
// the uniform has components, so the count must not be smaller: 16 for a mat4. A name without a
// location leaves the zeros in place.
std::vector<float> uniformValues(const GLProgram& program, const char* name, int count)
{
    std::vector<float> values(static_cast<size_t>(count));
    glGetUniformfv(program.getProgram(), program.getUniformLocation(name), values.data());
    return values;
}

std::vector<float> floats(const Mat4& matrix)
{
    return std::vector<float>(matrix.m, matrix.m + 16);
}

class GLProgramTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(gl.isReady()); }

    testing_support::GLTestContext gl;
};

TEST_F(GLProgramTest, BuildsFromSourcesAndDescribesItself)
{
    GLProgram program;
    EXPECT_EQ(program.getProgram(), 0u);
    ASSERT_TRUE(program.initWithSources(POSITION_VERTEX, WHITE_FRAGMENT));
    EXPECT_NE(program.getProgram(), 0u);
    // The pattern must match the whole description. Names that start with 1 to 9 rule out 0, so
    // both shader objects must still exist between compiling and linking.
    EXPECT_THAT(program.getDescription(),
                MatchesRegex("<GLProgram = [0-9A-F]{8,} \\| Program = [1-9][0-9]*, VertexShader = [1-9][0-9]*, "
                             "FragmentShader = [1-9][0-9]*>"));

    ASSERT_TRUE(program.link());
    // The shader objects are gone once the program is linked.
    EXPECT_THAT(program.getDescription(), HasSubstr("VertexShader = 0, FragmentShader = 0>"));
    // GL is asked as well, so that the test does not rest on the return value of link alone.
    GLint linked = GL_FALSE;
    glGetProgramiv(program.getProgram(), GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
}

TEST_F(GLProgramTest, EverySourceIsCompiledBehindTheBuiltinHeader)
{
    // None of these uniforms is declared by the sources themselves.
    RefPtr<GLProgram> program = buildProgram(
        vertexUsing("u_PMatrix[0] + u_MVMatrix[0] + u_MVPMatrix[0] + u_Time + u_SinTime + u_CosTime + u_Random01")
            .c_str(),
        "void main() { gl_FragColor = u_Time; }");
    ASSERT_TRUE(program);

    GLuint shaders[2] = {};
    // The program above shows that the header's declarations can be used; this one shows the exact
    // text handed to GL. It is left unlinked because link deletes the shader objects from which
    // the source is read.
    auto unlinked = RefPtr<GLProgram>::adopt(new GLProgram());
    ASSERT_TRUE(unlinked->initWithSources(POSITION_VERTEX, WHITE_FRAGMENT));
    GLsizei count = 0;
    glGetAttachedShaders(unlinked->getProgram(), 2, &count, shaders);
    ASSERT_EQ(count, 2);
    std::vector<char> source(4096);
    glGetShaderSource(shaders[0], GLsizei(source.size()), nullptr, source.data());
    EXPECT_EQ(std::string(source.data()), std::string(GLProgram::SHADER_HEADER) + POSITION_VERTEX);
}

TEST_F(GLProgramTest, NullSourcesAreSkippedOrRefused)
{
    GLProgram vertexOnly;
    // For initWithSources a null source means that this shader is left out, and the call still
    // succeeds. Called directly, compileShader treats null as a failure and leaves the name at 0.
    ASSERT_TRUE(vertexOnly.initWithSources(POSITION_VERTEX, nullptr));
    EXPECT_THAT(vertexOnly.getDescription(), HasSubstr("FragmentShader = 0>"));

    GLuint shader = 0;
    EXPECT_FALSE(vertexOnly.compileShader(&shader, GL_FRAGMENT_SHADER, nullptr));
    EXPECT_EQ(shader, 0u);
}

TEST_F(GLProgramTest, BrokenSourceFailsWithItsLog)
{
    struct Case {
        const char* vertex;
        const char* fragment;
        const char* logged;
    };
    // Each case breaks one stage and keeps the other valid, so the message has to name the right
    // one. The first uses an undeclared name, the second lacks a semicolon.
    const Case cases[] = {
        {"void main() { gl_Position = undeclared; }", WHITE_FRAGMENT, "vertex shader failed to compile"},
        {POSITION_VERTEX, "void main() { gl_FragColor = vec4(1.0) }", "fragment shader failed to compile"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.logged);
        // The messages go to standard output, so the capture has to be running before the sources
        // are compiled. It ends before the expectations, whose own output then appears as usual.
        testing::internal::CaptureStdout();
        GLProgram program;
        EXPECT_FALSE(program.initWithSources(test.vertex, test.fragment));
        std::string output = testing::internal::GetCapturedStdout();
        EXPECT_THAT(output, HasSubstr(test.logged));
        EXPECT_THAT(output, HasSubstr("error")); // the driver's compile log
        EXPECT_THAT(output, HasSubstr("//BUILTIN UNIFORMS END")); // the source as compiled
    }
}

TEST_F(GLProgramTest, LinkFailureIsReportedWithItsLog)
{
    // Compiles, but the declared function exists nowhere.
    GLProgram program;
    ASSERT_TRUE(program.initWithSources(POSITION_VERTEX, "vec4 missing();\nvoid main() { gl_FragColor = missing(); }"));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(program.link());
    EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("failed to link"));
    // A failed link deletes the shader objects just as a successful one does.
    EXPECT_THAT(program.getDescription(), HasSubstr("VertexShader = 0, FragmentShader = 0>"));
}

TEST_F(GLProgramTest, InitWithFilesReadsBothSources)
{
    testing_support::TempFolder folder;
    std::string vertex = folder.write("plain.vsh", POSITION_VERTEX);
    std::string fragment = folder.write("plain.fsh", WHITE_FRAGMENT);
    {
        GLProgram program;
        EXPECT_TRUE(program.initWithFiles(vertex, fragment));
        EXPECT_TRUE(program.link());
    }
    {
        testing::internal::CaptureStdout();
        GLProgram program;
        // The vertex file is the good one from above, so the failure and its message can only come
        // from the missing fragment file.
        EXPECT_FALSE(program.initWithFiles(vertex, folder.file("missing.fsh")));
        EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("missing.fsh\" could not be read"));
    }
    // The file utilities are one shared instance that would outlive this test and its folder.
    // Destroying it lets the next user start with a new one.
    FileUtils::destroyInstance();
}

TEST_F(GLProgramTest, UniformCacheAnswersWhetherTheValueChanged)
{
    GLProgram program; // the cache needs no GL object
    const float one[] = {1.0f};
    const float two[] = {2.0f};
    const float pair[] = {2.0f, 3.0f};
    struct Step {
        GLint location;
        const float* data;
        unsigned int bytes;
        bool changed;
        const char* what;
    };
    // The steps run in order against one cache, so each result depends on those before it. When
    // the pair is first passed, its leading 2.0 equals the stored value, so only the length of 8
    // bytes makes it a change. Passing 4 bytes of the same array is then a change again, because 8
    // are stored.
    const Step steps[] = {
        {-1, one, 4, false, "a missing uniform is never uploaded"},
        {-1, one, 4, false, "... nor remembered"},
        {3, one, 4, true, "first value at a location"},
        {3, one, 4, false, "same bytes"},
        {3, two, 4, true, "different bytes"},
        {4, two, 4, true, "another location has its own entry"},
        {3, two, 4, false, "the stored copy is the new value"},
        {3, pair, 8, true, "a longer value is a change"},
        {3, pair, 4, true, "a shorter one too, and nothing past it is read"},
        {3, pair, 4, false, "the shorter value is now stored"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(program.updateUniformCache(step.location, step.data, step.bytes), step.changed);
    }
}

class UniformUploadTest : public GLProgramTest {
protected:
    void SetUp() override
    {
        GLProgramTest::SetUp();
        program = buildProgram(POSITION_VERTEX, UNIFORMS_FRAGMENT);
        ASSERT_TRUE(program);
    }

    // Being a member of the derived fixture, the program is destroyed before the GL context in the
    // base, which it needs for deleting its GL object.
    RefPtr<GLProgram> program;
};

TEST_F(UniformUploadTest, UnchangedValueIssuesNoGLCall)
{
    // One counter for each GL entry point, created after SetUp has built the program, so that
    // uploads made while building are not counted.
    GLCallCounter<__glewUniform1f> uniform1f;
    GLCallCounter<__glewUniform1i> uniform1i;
    GLCallCounter<__glewUniform2f> uniform2f;
    GLCallCounter<__glewUniform4f> uniform4f;
    GLCallCounter<__glewUniform4fv> uniform4fv;
    struct Case {
        const char* name;
        int components;
        std::function<void(GLint, float)> set; // every component of every element := the value
        std::function<int()> calls;
        const char* lastElement; // of an array, read back on its own
    };
    const Case cases[] = {
        {"u_float", 1, [&](GLint at, float v) { program->setUniform1f(at, v); }, [&] { return uniform1f.calls(); },
         nullptr},
        {"u_vec2", 2, [&](GLint at, float v) { program->setUniform2f(at, v, v); }, [&] { return uniform2f.calls(); },
         nullptr},
        {"u_vec4", 4, [&](GLint at, float v) { program->setUniform4f(at, v, v, v, v); },
         [&] { return uniform4f.calls(); }, nullptr},
        {"u_vec4s", 4,
         [&](GLint at, float v) {
             const float values[8] = {v, v, v, v, v, v, v, v};
             program->setUniform4fv(at, values, 2);
         },
         [&] { return uniform4fv.calls(); }, "u_vec4s[1]"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        GLint location = program->getUniformLocation(test.name);
        // The setters ignore a location of -1, so a uniform that was not found would otherwise
        // look like an upload that never happened.
        ASSERT_GE(location, 0);
        int before = test.calls();
        test.set(location, 0.25f);
        test.set(location, 0.25f);
        EXPECT_EQ(test.calls() - before, 1);
        test.set(location, 0.5f);
        EXPECT_EQ(test.calls() - before, 2);
        const std::vector<float> expected(size_t(test.components), 0.5f);
        EXPECT_EQ(uniformValues(*program, test.name, test.components), expected);
        // The plain name of an array stands for its first element. Reading the last one under its
        // own name shows that both elements were uploaded.
        if (test.lastElement) {
            EXPECT_EQ(uniformValues(*program, test.lastElement, test.components), expected);
        }
        test.set(-1, 0.75f);
        EXPECT_EQ(test.calls() - before, 2);
    }

    // The integer is checked apart from the table, whose setters take floats and whose results are
    // read back as floats.
    GLint location = program->getUniformLocation("u_int");
    program->setUniform1i(location, 3);
    program->setUniform1i(location, 3);
    EXPECT_EQ(uniform1i.calls(), 1);
}

TEST_F(UniformUploadTest, ValuesLandInTheirOwnProgramEvenWhenAnotherIsInUse)
{
    RefPtr<GLProgram> other = buildProgram(POSITION_VERTEX, UNIFORMS_FRAGMENT);
    ASSERT_TRUE(other);
    other->use();
    // glUniform1f writes to the program in use, which is the other one at this point. The setter
    // has to switch to its own program first, or 0.75 would land in the wrong place.
    program->setUniform1f(program->getUniformLocation("u_float"), 0.75f);
    EXPECT_EQ(uniformValues(*program, "u_float", 1), std::vector<float>{0.75f});
    // Linking sets uniforms to zero, so 0 means that this one was never written.
    EXPECT_EQ(uniformValues(*other, "u_float", 1), std::vector<float>{0.0f});
}

TEST_F(GLProgramTest, BuiltinUploadsFollowWhatTheProgramUses)
{
    RefPtr<GLProgram> projectionOnly = buildProgram(vertexUsing("u_PMatrix * a_position").c_str(), WHITE_FRAGMENT);
    ASSERT_TRUE(projectionOnly);
    GLCallCounter<__glewUniformMatrix4fv> matrices;
    GLCallCounter<__glewUniform4f> vectors;
    // Of the built-in matrices only the projection has a location in this program. The model view
    // and the product must be left out rather than sent to nowhere.
    projectionOnly->setBuiltinUniforms();
    EXPECT_EQ(matrices.calls(), 1);
    EXPECT_EQ(vectors.calls(), 0); // no time, no random numbers
    projectionOnly->setBuiltinUniforms();
    EXPECT_EQ(matrices.calls(), 1); // unchanged projection
}

TEST_F(GLProgramTest, MatrixUniformsComeFromTheStacksAndTheGivenModelView)
{
    RefPtr<GLProgram> program =
        buildProgram(vertexUsing("u_PMatrix * u_MVMatrix * a_position + u_MVPMatrix * a_position").c_str(),
                     WHITE_FRAGMENT);
    ASSERT_TRUE(program);
    Mat4 projection;
    mat4Orthographic(&projection, 0.0f, 100.0f, 0.0f, 50.0f, -1.0f, 1.0f);
    // loadMatrix acts on the stack chosen by the last setMatrixMode, so each load directly follows
    // its own mode.
    setMatrixMode(MATRIX_MODE_PROJECTION);
    loadMatrix(&projection);
    Mat4 stackModelView = translation(1.0f, 2.0f, 0.0f);
    setMatrixMode(MATRIX_MODE_MODELVIEW);
    loadMatrix(&stackModelView);

    // This matrix differs from the one on the stack, a move by 10, 20 against 1, 2, so the values
    // read back show which of them was used.
    Mat4 modelView = translation(10.0f, 20.0f, 0.0f);
    program->setBuiltinUniformsWithMatrix(modelView);
    Mat4 product;
    // The projection stands on the left, so a vertex is moved by the model view first and
    // projected afterwards.
    mat4Multiply(&product, &projection, &modelView);
    EXPECT_EQ(uniformValues(*program, "u_PMatrix", 16), floats(projection));
    EXPECT_EQ(uniformValues(*program, "u_MVMatrix", 16), floats(modelView));
    EXPECT_EQ(uniformValues(*program, "u_MVPMatrix", 16), floats(product));

    // Without an argument the model view comes from the stack again, not from the call before.
    program->setBuiltinUniforms();
    EXPECT_EQ(uniformValues(*program, "u_MVMatrix", 16), floats(stackModelView));
}

TEST_F(GLProgramTest, TimeFollowsTheFrameCountAndRandomTheEngineGenerator)
{
    RefPtr<GLProgram> program = buildProgram(vertexUsing("u_Time + u_SinTime + u_CosTime + u_Random01").c_str(),
                                             WHITE_FRAGMENT);
    ASSERT_TRUE(program);
    Director* director = Director::getInstance();
    ASSERT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
    // 120 frames of 1/60 second make 2 seconds. Time is counted in frames and not taken from a
    // clock, so the speed of this loop does not matter.
    for (int frame = 0; frame < 120; ++frame)
        director->runFrame();
    ASSERT_EQ(director->getTotalFrames(), 120u);

    // The same seed is used twice: the first run predicts four numbers, the second lets the
    // program draw them. This works only while the program takes exactly its four numbers, in
    // order, straight after the seeding.
    engine::srand(7);
    std::vector<float> expectedRandom;
    for (int draw = 0; draw < 4; ++draw)
        expectedRandom.push_back(float(engine::rand()) / 32767.0f);
    engine::srand(7);
    program->setBuiltinUniforms();

    const float t = 2.0f;
    // With t = 2 the four components are t / 10, t, 2t and 4t.
    EXPECT_THAT(uniformValues(*program, "u_Time", 4), testing::Pointwise(testing::FloatEq(), {0.2f, 2.0f, 4.0f, 8.0f}));
    // The first three components are t / 8, t / 4 and t / 2 as plain values, and only the fourth
    // is the sine. The cosine below follows the same pattern.
    EXPECT_THAT(uniformValues(*program, "u_SinTime", 4),
                testing::Pointwise(testing::FloatEq(), {0.25f, 0.5f, 1.0f, std::sin(t)}));
    EXPECT_THAT(uniformValues(*program, "u_CosTime", 4),
                testing::Pointwise(testing::FloatEq(), {0.25f, 0.5f, 1.0f, std::cos(t)}));
    EXPECT_EQ(uniformValues(*program, "u_Random01", 4), expectedRandom);
    // The director is shared, and these tests count on starting at frame 0 with an interval of
    // 1/60 second, so none may leave a used one behind.
    director->release();
}

TEST_F(GLProgramTest, TimeAddsEachFrameItsOwnIntervalSoAChangeOfIntervalDoesNotJump)
{
    RefPtr<GLProgram> program = buildProgram(vertexUsing("u_Time").c_str(), WHITE_FRAGMENT);
    ASSERT_TRUE(program);
    Director* director = Director::getInstance();
    for (int frame = 0; frame < 60; ++frame)
        director->runFrame();
    director->setAnimationInterval(1.0 / 30.0);
    for (int frame = 0; frame < 30; ++frame)
        director->runFrame();

    // One second at 1/60 and one at 1/30: two seconds, not 90 frames of 1/30.
    program->setBuiltinUniforms();
    // Multiplying all 90 frames by the current interval would give 3 seconds, and so 0.3, 3, 6 and
    // 12 here.
    EXPECT_THAT(uniformValues(*program, "u_Time", 4), testing::Pointwise(testing::FloatEq(), {0.2f, 2.0f, 4.0f, 8.0f}));
    director->release();
}

TEST_F(GLProgramTest, SamplerUsesTextureUnitZero)
{
    RefPtr<GLProgram> program = buildProgram(
        POSITION_VERTEX, "uniform sampler2D u_Texture0;\nvoid main() { gl_FragColor = texture2D(u_Texture0, vec2(0.0)); }");
    ASSERT_TRUE(program);
    GLint unit = -1;
    glGetUniformiv(program->getProgram(), program->getUniformLocation(BuiltinUniformName::SAMPLER0), &unit);
    EXPECT_EQ(unit, 0);
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    // GL starts a sampler at unit 0 anyway, so the unit alone proves little. That the program is
    // current shows that building it also put it in use, which setting a uniform with glUniform
    // requires.
    EXPECT_EQ(current, GLint(program->getProgram()));
}

TEST_F(GLProgramTest, DestroyingTheProgramInUseForgetsItInTheStateCache)
{
    RefPtr<GLProgram> program = buildProgram(POSITION_VERTEX, WHITE_FRAGMENT);
    ASSERT_TRUE(program);
    // The GL name is kept because the object that holds it is gone after the reset.
    GLuint name = program->getProgram();
    program->use();
    program.reset();
    GLint flagged = GL_FALSE; // GL deletes a program in use once it stops being used
    glGetProgramiv(name, GL_DELETE_STATUS, &flagged);
    EXPECT_EQ(flagged, GL_TRUE);
    GLCallCounter<__glewUseProgram> useProgram;
    // If the cache still took this name for the current program, it would skip the GL call and the
    // count would stay at 0.
    GLStateCache::useProgram(name);
    EXPECT_EQ(useProgram.calls(), 1);
    // Takes away an error that using a name marked for deletion may have left, so that no later
    // check picks it up.
    glGetError();
}

} // namespace
