#include "engine/render/BatchCommand.h"

#include "engine/render/GLProgram.h"
#include "engine/render/ShaderCache.h"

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

} // namespace
