/*
 * Checks the built-in shaders at three levels: their source text, the programs ShaderCache builds
 * from them, and the pixels those programs produce. The cache tests cover building on first
 * request, attribute slots, and ownership when the cache is destroyed. The pixel tests run one
 * DrawCase at a time: clear the target, upload a single texel, set uniforms and constant
 * attributes, draw a quad over the window and read one pixel. ShaderSourceTest builds on
 * ShaderCacheTest, so both reach programs through the same helper and have a GL context.
 */
#include "engine/render/ShaderCache.h"

#include "engine/render/GLProgram.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/shaders/BuiltinShaders.h"

#include "support/GLTestContext.h"

#include <GL/glew.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using namespace engine;
using testing_support::GLTestContext;
using testing_support::Rgba;

namespace {

using Key = BuiltinProgramKey;

// The build test asks for these in turn and expects the built count to match the number asked for
// so far, so each key may appear only once. A new built-in program needs an entry here and a new
// total in that test.
const char* const ALL_KEYS[] = {
    Key::POSITION_TEXTURE_COLOR,
    Key::POSITION_TEXTURE_COLOR_NO_MVP,
    Key::POSITION_TEXTURE_ALPHA_TEST,
    Key::POSITION_TEXTURE_ALPHA_TEST_NO_MV,
    Key::POSITION_COLOR,
    Key::POSITION_COLOR_NO_MVP,
    Key::POSITION_TEXTURE,
    Key::POSITION_TEXTURE_U_COLOR,
    Key::POSITION_TEXTURE_A8_COLOR,
    Key::POSITION_U_COLOR,
    Key::POSITION_LENGTH_TEXTURE_COLOR,
    Key::LABEL_DISTANCE_FIELD_NORMAL,
    Key::LABEL_DISTANCE_FIELD_GLOW,
    Key::LABEL_NORMAL,
    Key::LABEL_OUTLINE,
};

// Every built-in source is the one preamble followed by the stage's own body,
// which declares none of what the preamble hands from stage to stage.
TEST(BuiltinShaderSourceTest, EachSourceIsThePreambleOnceThenItsBody)
{
// Pairs each constant with its own name as text, so the trace names the source that fails and the
// two can't drift apart.
#define ZV_SOURCE(name) {#name, shaders::name}
    const std::pair<const char*, const char*> sources[] = {
        ZV_SOURCE(POSITION_COLOR_VERT),
        ZV_SOURCE(POSITION_LENGTH_TEXTURE_COLOR_VERT),
        ZV_SOURCE(POSITION_TEXTURE_VERT),
        ZV_SOURCE(POSITION_TEXTURE_COLOR_VERT),
        ZV_SOURCE(POSITION_TEXTURE_COLOR_NO_MVP_VERT),
        ZV_SOURCE(POSITION_U_COLOR_VERT),
        ZV_SOURCE(LABEL_DISTANCE_FIELD_GLOW_FRAG),
        ZV_SOURCE(LABEL_DISTANCE_FIELD_NORMAL_FRAG),
        ZV_SOURCE(LABEL_NORMAL_FRAG),
        ZV_SOURCE(LABEL_OUTLINE_FRAG),
        ZV_SOURCE(POSITION_COLOR_FRAG),
        ZV_SOURCE(POSITION_LENGTH_TEXTURE_COLOR_FRAG),
        ZV_SOURCE(POSITION_TEXTURE_FRAG),
        ZV_SOURCE(POSITION_TEXTURE_A8_COLOR_FRAG),
        ZV_SOURCE(POSITION_TEXTURE_COLOR_FRAG),
        ZV_SOURCE(POSITION_TEXTURE_COLOR_ALPHA_TEST_FRAG),
        ZV_SOURCE(POSITION_TEXTURE_U_COLOR_FRAG),
    };
#undef ZV_SOURCE
    const std::string preamble = shaders::PREAMBLE;
    // Confirms that the preamble is where varyings are declared; otherwise the check that the
    // bodies declare none would say little.
    ASSERT_NE(preamble.find("varying"), std::string::npos);
    for (const auto& [name, text] : sources) {
        SCOPED_TRACE(name);
        const std::string source = text;
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(source.rfind(preamble, 0), 0u) << "begins with the preamble";
        // Starting at 1 steps over the copy at the start, so any hit is a second preamble.
        EXPECT_EQ(source.find(preamble, 1), std::string::npos) << "holds it once";
        EXPECT_EQ(source.find("varying", preamble.size()), std::string::npos) << "its body declares no varying";
        EXPECT_NE(source.find("void main()", preamble.size()), std::string::npos) << "its body follows";
    }
}

class ShaderCacheTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(gl.isReady()); }

    // Fetches the instance on each call instead of keeping it, so the helper still works after a
    // test has destroyed the cache.
    GLProgram* program(const char* key) { return ShaderCache::getInstance()->getProgram(key); }

    GLTestContext gl;
};

TEST_F(ShaderCacheTest, BuildsEachOfTheFifteenProgramsWhenFirstAskedFor)
{
    ShaderCache* cache = ShaderCache::getInstance();
    EXPECT_EQ(cache->getBuiltCount(), 0u) << "nothing is compiled before it is needed";
    // An unknown key gives null and must not count as a built program, as the next check shows.
    EXPECT_EQ(program("NoSuchProgram"), nullptr);
    EXPECT_EQ(cache->getBuiltCount(), 0u);
    // Capture starts before the first program is built, so a compile or link message printed for
    // any of the fifteen is caught.
    testing::internal::CaptureStdout();
    std::vector<GLProgram*> built;
    for (const char* key : ALL_KEYS) {
        built.push_back(program(key));
        EXPECT_EQ(cache->getBuiltCount(), built.size()) << key;
        // The second request must return the same pointer. The count checked on the next round
        // would also reveal a second build.
        EXPECT_EQ(program(key), built.back()) << key << ": built once";
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), ""); // no compile or link complaint
    EXPECT_EQ(cache->getBuiltCount(), 15u);
    for (std::size_t i = 0; i < built.size(); ++i) {
        SCOPED_TRACE(ALL_KEYS[i]);
        // Stops the test before the null pointer would be used below.
        ASSERT_NE(built[i], nullptr);
        GLint linked = GL_FALSE;
        // A non-null GLProgram doesn't prove that linking worked, so GL is asked directly.
        glGetProgramiv(built[i]->getProgram(), GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
        EXPECT_EQ(built[i]->getReferenceCount(), 1u); // the cache's own reference
    }
}

TEST_F(ShaderCacheTest, BindsTheListedAttributes)
{
    const std::vector<std::pair<const char*, std::vector<const char*>>> cases = {
        {Key::POSITION_TEXTURE_COLOR, {"a_position", "a_color", "a_texCoord"}},
        {Key::POSITION_TEXTURE_COLOR_NO_MVP, {"a_position", "a_color", "a_texCoord"}},
        {Key::POSITION_COLOR, {"a_position", "a_color"}},
        {Key::POSITION_COLOR_NO_MVP, {"a_position", "a_color"}},
        {Key::POSITION_TEXTURE, {"a_position", "a_texCoord"}},
        {Key::POSITION_U_COLOR, {"a_position"}},
        {Key::POSITION_LENGTH_TEXTURE_COLOR, {"a_position", "a_texCoord", "a_color"}},
        {Key::LABEL_OUTLINE, {"a_position", "a_color", "a_texCoord"}},
    };
    // The slots are fixed for all programs, whatever order a program lists its attributes in.
    // POSITION_LENGTH_TEXTURE_COLOR names a_texCoord before a_color, yet they must still be at 2
    // and 1.
    const std::pair<const char*, GLint> indices[] = {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}};
    for (const auto& [key, attributes] : cases) {
        SCOPED_TRACE(key);
        for (const char* attribute : attributes) {
            // GL also answers -1 for an attribute that isn't active, so every name used in the
            // cases needs an entry in indices to be checked properly.
            GLint expected = -1;
            // Wrapping the name in a std::string compares the text; two const char pointers would
            // be compared by address.
            for (const auto& [name, index] : indices)
                if (std::string(name) == attribute)
                    expected = index;
            EXPECT_EQ(glGetAttribLocation(program(key)->getProgram(), attribute), expected) << attribute;
        }
    }
}

TEST_F(ShaderCacheTest, HandsOutTheSameProgramUntilDestroyed)
{
    GLProgram* texture = program(Key::POSITION_TEXTURE);
    EXPECT_EQ(program(Key::POSITION_TEXTURE), texture);
    // Passes the key as a separate literal, so the lookup has to work by text and not by the
    // address of the constant.
    EXPECT_EQ(program("ShaderPositionTexture"), texture);
    EXPECT_EQ(program("NoSuchProgram"), nullptr);
    EXPECT_EQ(program(""), nullptr);

    // Raises the count from 1 to 2. Destroying the cache takes its own reference away and leaves
    // this one, which keeps the GL program alive and linked.
    texture->retain(); // a user keeps it across the purge
    ShaderCache::destroyInstance();
    EXPECT_EQ(texture->getReferenceCount(), 1u);
    GLint linked = GL_FALSE;
    glGetProgramiv(texture->getProgram(), GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);

    GLProgram* rebuilt = program(Key::POSITION_TEXTURE);
    ASSERT_NE(rebuilt, nullptr);
    // The old program is still held at this point, so GL can't have reused its name. If it were
    // released earlier, the two names could be equal by chance.
    EXPECT_NE(rebuilt->getProgram(), texture->getProgram());
    // Gives back the last reference while the context still exists; the pointer must not be used
    // afterwards.
    texture->release();
}

/// One full-window quad drawn with a built-in program, and the pixel it gives.
struct DrawCase {
    // Also becomes the end of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    const char* key;
    float color[4];
    // The dot shader measures the length of this vector: (0.5, 0.5) is about 0.71 long and inside
    // the unit circle, (0.8, 0.8) about 1.13 and outside.
    float texCoord[2];
    Rgba texel;
    // A single value goes through setUniform1f, and any other size is read as four floats, so two
    // or three would read past the end. For u_alpha_value, a texel alpha of 204 is 0.8 and passes
    // 0.5, while alpha 0 against a threshold of 0 is discarded: equal isn't enough.
    std::vector<std::pair<const char*, std::vector<float>>> uniforms; // 1 or 4 floats each
    // For TextureTimesColor: red 128 * 1.0 = 128, green 255 * 0.5 = 127.5, written as 128, and
    // blue 255 * 0.25 = 63.75, written as 64.
    Rgba expected;
};

/// Test names and failures show the case by its name rather than its bytes.
void PrintTo(const DrawCase& test, std::ostream* out)
{
    *out << test.name;
}

// Pixels left alone by a discarded fragment keep this clear colour.
const Rgba CLEAR = {0, 0, 255, 255};

class ShaderSourceTest : public ShaderCacheTest, public ::testing::WithParamInterface<DrawCase> {
protected:
    void SetUp() override
    {
        // Goes first because generating a texture needs the context that the base class checks.
        ShaderCacheTest::SetUp();
        glGenTextures(1, &texture);
    }

    // The texture was bound through GLStateCache, so it is deleted there too. GL may hand the same
    // name to the next case, where a stale record of the binding would mislead.
    void TearDown() override { GLStateCache::deleteTexture(texture); }

    /// Draw the quad with `test`'s program, attributes, texel and uniforms.
    void draw(const DrawCase& test)
    {
        GLProgram* shader = program(test.key);
        // ASSERT macros return from the function they stand in, so this leaves draw only. The
        // caller still reads its pixel, but the test has already failed.
        ASSERT_NE(shader, nullptr);
        GLStateCache::bindTexture2D(texture);
        // Hands over the address of r as four bytes, which relies on r, g, b and a lying next to
        // each other in that order. With a single texel, each coordinate samples the same value.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &test.texel.r);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // Source times one plus destination times zero: the shader's output replaces the pixel, so
        // its colour and alpha can be compared directly.
        GLStateCache::blendFunc(GL_ONE, GL_ZERO);

        // Uniform calls write to the program in use, so this must come before the built-in
        // uniforms and the case's own.
        shader->use();
        shader->setBuiltinUniforms();
        for (const auto& [name, values] : test.uniforms) {
            GLint location = shader->getUniformLocation(name);
            // A location of -1 means the linked program has no such active uniform. GL would
            // ignore a write to it, and the case would then fail with a puzzling pixel.
            ASSERT_GE(location, 0) << name;
            if (values.size() == 1)
                shader->setUniform1f(location, values[0]);
            else
                shader->setUniform4fv(location, values.data(), 1);
        }
        const float corners[] = {0, 0, GLTestContext::WIDTH, 0, GLTestContext::WIDTH, GLTestContext::HEIGHT,
                                 0, GLTestContext::HEIGHT};
        // Enables the position array alone. Colour and texture coordinates must stay disabled, or
        // GL would read arrays for them instead of the constants set below.
        GLStateCache::enableVertexAttribs(GLStateCache::VERTEX_ATTRIB_FLAG_POSITION);
        // The corners are plain memory that GL reads during glDrawArrays, so the array has to stay
        // in scope until then.
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, corners);
        // The other attributes hold one value for the whole quad.
        glVertexAttrib4fv(GLProgram::VERTEX_ATTRIB_COLOR, test.color);
        glVertexAttrib2fv(GLProgram::VERTEX_ATTRIB_TEX_COORDS, test.texCoord);
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    }

    GLuint texture = 0;
};

/// Each channel within 2 of the expected value (8-bit rounding on the way).
testing::AssertionResult near(const Rgba& actual, const Rgba& expected)
{
    // Half intensity is 127.5 and may be stored as 127 or 128, and a case may multiply several
    // such values. Exact equality would depend on how the driver rounds.
    const int pairs[][2] = {{actual.r, expected.r}, {actual.g, expected.g}, {actual.b, expected.b},
                            {actual.a, expected.a}};
    for (const auto& pair : pairs)
        if (std::abs(pair[0] - pair[1]) > 2)
            return testing::AssertionFailure() << actual << " is not " << expected;
    return testing::AssertionSuccess();
}

// In the outline case, the texel's alpha 128 is a share of 0.502 for the red fill, giving 128, and
// leaves 0.498 for the blue outline, giving 127. In the first glow case, sqrt(92 / 255) is 0.601,
// which is 0.201 of the way from 0.5 to 1; smoothstep turns that into 0.105, or 27 out of 255.
TEST_P(ShaderSourceTest, ComputesItsPixel)
{
    const DrawCase& test = GetParam();
    gl.usePixelProjection();
    gl.clear(CLEAR.r / 255.0f, CLEAR.g / 255.0f, CLEAR.b / 255.0f, CLEAR.a / 255.0f);
    draw(test);
    // One pixel is enough because colour, texture coordinate and texel are the same all over the
    // quad.
    EXPECT_TRUE(near(gl.readPixel(128, 128), test.expected));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}


// Texels and colours are chosen so that every product is easy to check by hand.
const DrawCase DRAW_CASES[] = {
    {"TextureTimesColor", Key::POSITION_TEXTURE_COLOR, {1.0f, 0.5f, 0.25f, 1.0f}, {0.5f, 0.5f}, {128, 255, 255, 255},
     {}, {128, 128, 64, 255}},
    {"TextureTimesColorProjectionOnly", Key::POSITION_TEXTURE_COLOR_NO_MVP, {1.0f, 0.5f, 0.25f, 1.0f}, {0.5f, 0.5f},
     {128, 255, 255, 255}, {}, {128, 128, 64, 255}},
    {"AlphaTestKeepsOpaqueTexels", Key::POSITION_TEXTURE_ALPHA_TEST, {1.0f, 0.5f, 0.25f, 1.0f}, {0.5f, 0.5f},
     {255, 255, 255, 204}, {{"u_alpha_value", {0.5f}}}, {255, 128, 64, 204}},
    {"AlphaTestDiscardsTexelsAtTheThreshold", Key::POSITION_TEXTURE_ALPHA_TEST_NO_MV, {1.0f, 1.0f, 1.0f, 1.0f},
     {0.5f, 0.5f}, {255, 255, 255, 0}, {{"u_alpha_value", {0.0f}}}, CLEAR},
    {"VertexColour", Key::POSITION_COLOR, {1.0f, 0.5f, 0.25f, 1.0f}, {0, 0}, {}, {}, {255, 128, 64, 255}},
    {"VertexColourProjectionOnly", Key::POSITION_COLOR_NO_MVP, {0.0f, 1.0f, 0.5f, 0.5f}, {0, 0}, {}, {},
     {0, 255, 128, 128}},
    {"TextureAsItIs", Key::POSITION_TEXTURE, {0, 0, 0, 0}, {0.5f, 0.5f}, {10, 20, 30, 40}, {}, {10, 20, 30, 40}},
    {"TextureTimesUniformColour", Key::POSITION_TEXTURE_U_COLOR, {0, 0, 0, 0}, {0.5f, 0.5f}, {255, 128, 255, 255},
     {{"u_color", {1.0f, 1.0f, 0.5f, 0.5f}}}, {255, 128, 128, 128}},
    {"AlphaOnlyTextureTintedByColour", Key::POSITION_TEXTURE_A8_COLOR, {1.0f, 0.5f, 0.25f, 1.0f}, {0.5f, 0.5f},
     {0, 0, 0, 128}, {}, {255, 128, 64, 128}},
    {"UniformColour", Key::POSITION_U_COLOR, {0, 0, 0, 0}, {0, 0}, {}, {{"u_color", {0.0f, 0.5f, 1.0f, 1.0f}}},
     {0, 128, 255, 255}},
    {"DotInsideTheUnitCircleIsPremultiplied", Key::POSITION_LENGTH_TEXTURE_COLOR, {1.0f, 0.5f, 1.0f, 0.5f},
     {0.5f, 0.5f}, {}, {}, {128, 64, 128, 128}},
    {"DotOutsideTheUnitCircleIsEmpty", Key::POSITION_LENGTH_TEXTURE_COLOR, {1.0f, 1.0f, 1.0f, 1.0f}, {0.8f, 0.8f},
     {}, {}, {0, 0, 0, 0}},
    {"DistanceFieldInsideTheContour", Key::LABEL_DISTANCE_FIELD_NORMAL, {1.0f, 1.0f, 1.0f, 1.0f}, {0.5f, 0.5f},
     {0, 0, 0, 255}, {{"v_textColor", {1.0f, 0.5f, 0.0f, 0.5f}}}, {255, 128, 0, 128}},
    {"DistanceFieldOutsideTheContour", Key::LABEL_DISTANCE_FIELD_NORMAL, {1.0f, 1.0f, 1.0f, 1.0f}, {0.5f, 0.5f},
     {0, 0, 0, 100}, {{"v_textColor", {1.0f, 0.5f, 0.0f, 1.0f}}}, {255, 128, 0, 0}},
    // Outside the contour only the glow remains: effect colour, alpha smoothstep(0.5, 1, sqrt(92 / 255)).
    {"GlowBeyondTheContour", Key::LABEL_DISTANCE_FIELD_GLOW, {1.0f, 1.0f, 1.0f, 1.0f}, {0.5f, 0.5f}, {0, 0, 0, 92},
     {{"v_textColor", {1.0f, 1.0f, 1.0f, 1.0f}}, {"v_effectColor", {0.0f, 1.0f, 0.0f, 1.0f}}}, {0, 255, 0, 27}},
    {"GlowInsideTheContourIsTheText", Key::LABEL_DISTANCE_FIELD_GLOW, {1.0f, 1.0f, 1.0f, 1.0f}, {0.5f, 0.5f},
     {0, 0, 0, 255}, {{"v_textColor", {1.0f, 0.0f, 0.0f, 1.0f}}, {"v_effectColor", {0.0f, 1.0f, 0.0f, 1.0f}}},
     {255, 0, 0, 255}},
    {"PlainTextCoverage", Key::LABEL_NORMAL, {1.0f, 1.0f, 1.0f, 0.5f}, {0.5f, 0.5f}, {0, 0, 0, 255},
     {{"v_textColor", {0.0f, 1.0f, 1.0f, 1.0f}}}, {0, 255, 255, 128}},
    {"OutlineMixesFillAndOutline", Key::LABEL_OUTLINE, {1.0f, 1.0f, 1.0f, 1.0f}, {0.5f, 0.5f}, {255, 0, 0, 128},
     {{"v_textColor", {1.0f, 0.0f, 0.0f, 1.0f}}, {"v_effectColor", {0.0f, 0.0f, 1.0f, 1.0f}}}, {128, 0, 127, 255}},
    {"OutlineDiscardsWhereThereIsNoOutline", Key::LABEL_OUTLINE, {1.0f, 1.0f, 1.0f, 1.0f}, {0.5f, 0.5f},
     {0, 0, 0, 255}, {{"v_textColor", {1.0f, 0.0f, 0.0f, 1.0f}}, {"v_effectColor", {0.0f, 0.0f, 1.0f, 1.0f}}},
     CLEAR},
};

// Each table entry becomes a test of its own, so a new case only needs a new row.
INSTANTIATE_TEST_SUITE_P(BuiltinPrograms, ShaderSourceTest, ::testing::ValuesIn(DRAW_CASES),
                         [](const ::testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.name); });

} // namespace
