/*
 * Checks that GLStateCache passes a state change on to GL only when its own record differs from
 * the request. Two kinds of evidence are used: GLCallCounter counts calls through a GLEW function
 * pointer, and glGet queries read what the context really holds. Several tests also change GL
 * directly, so that record and context disagree and a skipped call becomes visible. The deletion
 * and invalidation tests cover the opposite case, where an outdated record would wrongly suppress
 * a call that is needed.
 */
#include "engine/render/GLStateCache.h"

#include "engine/base/Mat4.h"
#include "engine/base/MatrixStacks.h"
#include "engine/render/GLProgram.h"
#include "engine/render/ShaderCache.h"

#include "support/GLCallCounter.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::GLCallCounter;

namespace {

// Asks the context, not the cache. Only for names that yield a single integer, since a longer
// answer would be written past value. A failed query writes nothing and so returns 0.
GLint glInteger(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

bool attribEnabled(GLuint index)
{
    GLint enabled = 0;
    glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    return enabled != 0;
}

// The context member is built before SetUp and destroyed after TearDown, so the textures are
// created and deleted while it exists.
class GLStateCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.isReady());
        ShaderCache* cache = ShaderCache::getInstance();
        first = cache->getProgram(BuiltinProgramKey::POSITION_COLOR)->getProgram();
        second = cache->getProgram(BuiltinProgramKey::POSITION_TEXTURE)->getProgram();
        glGenTextures(2, textures);
    }

    // A test may already have deleted one of these names; glDeleteTextures silently ignores names
    // that are no longer textures.
    void TearDown() override { glDeleteTextures(2, textures); }

    testing_support::GLTestContext gl;
    GLuint first = 0;
    GLuint second = 0;
    GLuint textures[2] = {};
};

TEST_F(GLStateCacheTest, UseProgramIssuesOnlyChanges)
{
    GLCallCounter<__glewUseProgram> useProgram;
    GLStateCache::useProgram(first);
    GLStateCache::useProgram(first);
    EXPECT_EQ(useProgram.calls(), 1);
    // The count is cumulative: one call for first, none for its repeat, one more for second.
    GLStateCache::useProgram(second);
    EXPECT_EQ(useProgram.calls(), 2);
    EXPECT_EQ(glInteger(GL_CURRENT_PROGRAM), static_cast<GLint>(second));
}

TEST_F(GLStateCacheTest, DeletingTheCurrentProgramForgetsIt)
{
    GLuint doomed = glCreateProgram();
    GLStateCache::useProgram(first);
    // Created after first became current, so the count starts at 0 and covers only the calls
    // below.
    GLCallCounter<__glewUseProgram> useProgram;
    GLStateCache::deleteProgram(doomed); // not current: the record stays
    GLStateCache::useProgram(first);
    EXPECT_EQ(useProgram.calls(), 0);

    GLStateCache::deleteProgram(first);
    GLStateCache::useProgram(first); // the same name may come back for a new program
    EXPECT_EQ(useProgram.calls(), 1);
    glGetError(); // using the deleted name is a GL error; only the call matters here
}

TEST_F(GLStateCacheTest, BindTexture2DSkipsTheBoundTexture)
{
    GLStateCache::bindTexture2D(textures[0]);
    EXPECT_EQ(glInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(textures[0]));
    EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0);

    // Rebind behind the cache's back: a skipped call leaves that binding alone.
    glBindTexture(GL_TEXTURE_2D, textures[1]);
    // The record still says textures[0], so this request looks redundant although GL now has
    // textures[1].
    GLStateCache::bindTexture2D(textures[0]);
    EXPECT_EQ(glInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(textures[1]));

    // Moves the record to textures[1], which makes the following request for textures[0] a real
    // change that reaches GL.
    GLStateCache::bindTexture2D(textures[1]);
    GLStateCache::bindTexture2D(textures[0]);
    EXPECT_EQ(glInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(textures[0]));
}

TEST_F(GLStateCacheTest, DeletingTheBoundTextureForgetsIt)
{
    GLStateCache::bindTexture2D(textures[0]);
    GLStateCache::deleteTexture(textures[1]); // not bound: the record stays
    // Unbinds without telling the cache. Had deleting textures[1] cleared the record, the next
    // bind would reach GL and the query would give textures[0] instead of 0.
    glBindTexture(GL_TEXTURE_2D, 0);
    GLStateCache::bindTexture2D(textures[0]);
    EXPECT_EQ(glInteger(GL_TEXTURE_BINDING_2D), 0);

    GLStateCache::bindTexture2D(textures[0]);
    GLStateCache::deleteTexture(textures[0]);
    EXPECT_EQ(glIsTexture(textures[0]), GL_FALSE);
    GLuint reused = 0;
    // GL may hand out the name just deleted. If the record still held it, binding the new texture
    // would be skipped and the binding would remain 0.
    glGenTextures(1, &reused);
    GLStateCache::bindTexture2D(reused);
    EXPECT_EQ(glInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(reused));
    // Deleted here because the fixture only cleans up its own two names.
    glDeleteTextures(1, &reused);
}

TEST_F(GLStateCacheTest, BlendFuncOneZeroTurnsBlendingOff)
{
    GLStateCache::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glInteger(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(glInteger(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);

    // With additive blending, source × 1 + destination × 0 is just the source, so this pair can be
    // served by disabling GL_BLEND.
    GLStateCache::blendFunc(GL_ONE, GL_ZERO);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // Off is only a switch: the factors GL holds stay as they were.
    EXPECT_EQ(glInteger(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);

    // Switched on directly, so blending remaining on after the repeated pair shows that no
    // glDisable was issued.
    glEnable(GL_BLEND);
    GLStateCache::blendFunc(GL_ONE, GL_ZERO); // the same pair again issues nothing
    EXPECT_TRUE(glIsEnabled(GL_BLEND));

    GLStateCache::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glInteger(GL_BLEND_SRC_RGB), GL_ONE);
    EXPECT_EQ(glInteger(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
}

// The steps share one run of state: each expected count is the difference from the flags of the
// step before, so reordering or inserting a row changes the counts after it. The first row expects
// two enables and therefore relies on both arrays being recorded as off. In the third row position
// goes off, texCoords comes on and color stays, giving one enable and one disable.
TEST_F(GLStateCacheTest, EnableVertexAttribsSwitchesOnlyChangedArrays)
{
    struct Step {
        unsigned int flags;
        bool position, color, texCoords;
        int enables, disables;
    };
    const Step steps[] = {
        {GLStateCache::VERTEX_ATTRIB_FLAG_POSITION | GLStateCache::VERTEX_ATTRIB_FLAG_COLOR, true, true, false, 2, 0},
        {GLStateCache::VERTEX_ATTRIB_FLAG_POSITION | GLStateCache::VERTEX_ATTRIB_FLAG_COLOR, true, true, false, 0, 0},
        {GLStateCache::VERTEX_ATTRIB_FLAG_COLOR | GLStateCache::VERTEX_ATTRIB_FLAG_TEX_COORDS, false, true, true, 1, 1},
        {GLStateCache::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX, true, true, true, 1, 0},
        {GLStateCache::VERTEX_ATTRIB_FLAG_NONE, false, false, false, 0, 3},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.flags);
        // Fresh counters for each step, so the counts do not add up across rows.
        GLCallCounter<__glewEnableVertexAttribArray> enable;
        GLCallCounter<__glewDisableVertexAttribArray> disable;
        GLStateCache::enableVertexAttribs(step.flags);
        EXPECT_EQ(enable.calls(), step.enables);
        EXPECT_EQ(disable.calls(), step.disables);
        // Indices 0, 1 and 2 are the position, color and texture coordinate arrays.
        EXPECT_EQ(attribEnabled(0), step.position);
        EXPECT_EQ(attribEnabled(1), step.color);
        EXPECT_EQ(attribEnabled(2), step.texCoords);
    }
}

TEST_F(GLStateCacheTest, InvalidateStateCacheMakesTheNextCallsIssue)
{
    GLStateCache::useProgram(first);
    GLStateCache::bindTexture2D(textures[0]);
    GLStateCache::blendFunc(GL_ONE, GL_ZERO);
    GLStateCache::enableVertexAttribs(GLStateCache::VERTEX_ATTRIB_FLAG_POSITION);
    Mat4 moved;
    mat4Identity(&moved);
    // Element 12 is the x translation in GL's column-major layout; any value that differs from
    // identity would serve.
    moved.m[12] = 5.0f;
    setMatrixMode(MATRIX_MODE_MODELVIEW);
    loadMatrix(&moved);

    // Someone changes the state behind the cache and says so.
    glUseProgram(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glEnable(GL_BLEND);
    GLStateCache::invalidateStateCache();

    // These three requests repeat the ones made before the direct changes. Without the
    // invalidation each would match its record and be skipped, leaving program 0, texture 0 and
    // blending on.
    GLStateCache::useProgram(first);
    GLStateCache::bindTexture2D(textures[0]);
    GLStateCache::blendFunc(GL_ONE, GL_ZERO);
    EXPECT_EQ(glInteger(GL_CURRENT_PROGRAM), static_cast<GLint>(first));
    EXPECT_EQ(glInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(textures[0]));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    // The attribute records start over as disabled, and the matrix stacks afresh.
    GLCallCounter<__glewEnableVertexAttribArray> enable;
    GLStateCache::enableVertexAttribs(GLStateCache::VERTEX_ATTRIB_FLAG_POSITION);
    EXPECT_EQ(enable.calls(), 1);
    Mat4 top;
    Mat4 identity;
    mat4Identity(&identity);
    getMatrix(MATRIX_MODE_MODELVIEW, &top);
    // A bytewise comparison, so the reset matrix must match mat4Identity bit for bit; even -0.0f
    // in place of 0.0f would fail.
    EXPECT_EQ(0, std::memcmp(top.m, identity.m, sizeof top.m));
}

} // namespace
