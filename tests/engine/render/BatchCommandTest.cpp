/*
 * Checks the render command that carries a texture atlas, first as plain state and then against a
 * live GL context. The GL tests create the context before they ask for a shader program or build a
 * texture, then call init and execute directly, with no renderer in between. What the command did
 * is read back from GL state or from single pixels.
 */
#include "engine/render/BatchCommand.h"

#include "engine/render/GLProgram.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureAtlas.h"
#include "engine/render/TexturedQuad.h"

#include "support/GLTestContext.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(BatchCommandTest, NewCommandHasNothingToDraw)
{
    BatchCommand command;
    EXPECT_EQ(command.getType(), RenderCommand::Type::Batch);
    EXPECT_EQ(command.getGlobalOrder(), 0.0f);
    EXPECT_EQ(command.getTextureId(), 0u);
    EXPECT_EQ(command.getProgram(), nullptr);
    EXPECT_EQ(command.getBlendFunc(), BlendFunc::NONE);
    EXPECT_EQ(command.getAtlas(), nullptr);
}

TEST(BatchCommandTest, ExecuteMakesProgramAndBlendCurrent)
{
    testing_support::GLTestContext gl;
    ASSERT_TRUE(gl.isReady());
    GLProgram* program = ShaderCache::getInstance()->getProgram(BuiltinProgramKey::POSITION_TEXTURE_COLOR);
    Mat4 modelView;
    mat4Identity(&modelView);
    modelView.m[12] = 3.0f;
    BatchCommand command;
    command.init(-1.0f, program, BlendFunc::ADDITIVE, nullptr, modelView);
    // Changing the caller's matrix after init shows that the command holds its own copy:
    // getModelView must still give 3.
    modelView.m[12] = 0.0f;
    EXPECT_EQ(command.getGlobalOrder(), -1.0f);
    EXPECT_EQ(command.getModelView().m[12], 3.0f);

    command.execute();

    GLint current = 0, source = 0, destination = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    EXPECT_EQ(GLuint(current), program->getProgram());
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE);
}

TEST(BatchCommandTest, DrawsTheAtlasWithItsTexture)
{
    testing_support::GLTestContext gl;
    ASSERT_TRUE(gl.isReady());
    gl.usePixelProjection();
    gl.clear();
    // The texture is one green texel and the vertices are white, so a green pixel proves that the
    // texture was sampled.
    const unsigned char green[4] = {0, 255, 0, 255};
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithData(green, 4, Texture2D::PixelFormat::RGBA8888, 1, 1, Size(1, 1)));
    auto* atlas = new TextureAtlas();
    ASSERT_TRUE(atlas->initWithTexture(texture, 1));
    TexturedQuad quad;
    const Color4B white(255, 255, 255, 255);
    quad.topLeft = {{0, 10, 0}, white, {0, 0}};
    quad.bottomLeft = {{0, 0, 0}, white, {0, 1}};
    quad.topRight = {{10, 10, 0}, white, {1, 0}};
    quad.bottomRight = {{10, 0, 0}, white, {1, 1}};
    atlas->insertQuad(&quad, 0);
    Mat4 modelView;
    mat4Identity(&modelView);
    modelView.m[12] = 20.0f; // the program applies the matrix to the atlas's vertices
    BatchCommand command;
    command.init(0.0f, ShaderCache::getInstance()->getProgram(BuiltinProgramKey::POSITION_TEXTURE_COLOR),
                 BlendFunc::NONE, atlas, modelView);
    EXPECT_EQ(command.getTextureId(), texture->getName());

    command.execute();

    // The quad spans x from 0 to 10 and is moved by 20, so 25, 5 lies inside it. Pixel 5, 5 would
    // be green only if the matrix were ignored.
    EXPECT_EQ(gl.readPixel(25, 5), (testing_support::Rgba{0, 255, 0, 255}));
    EXPECT_EQ(gl.readPixel(5, 5), (testing_support::Rgba{0, 0, 0, 0}));
    atlas->release();
    texture->release();
}

} // namespace
