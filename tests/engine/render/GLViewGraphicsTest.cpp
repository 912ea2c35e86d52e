/*
 * Runs GLViewGraphics against a real GL context and compares what it sets or reports with the
 * context's own state. Start-up and entry point loading are also followed through the messages
 * they log.
 */
#include "engine/render/GLViewGraphics.h"

#include "support/GLTestContext.h"
#include "support/LogCapture.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using testing_support::LogCapture;

class GLViewGraphicsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(gl.isReady()); }

    // For queries that return four integers, such as the viewport and scissor boxes; a name with
    // more values would overrun the array.
    static std::vector<GLint> integers(GLenum name)
    {
        GLint values[4] = {};
        glGetIntegerv(name, values);
        return std::vector<GLint>(values, values + 4);
    }

    testing_support::GLTestContext gl;
    engine::GLViewGraphics graphics;
};

TEST_F(GLViewGraphicsTest, StartingAModernContextSucceedsAndEnablesProgramPointSize)
{
    // Cleared first, so finding it enabled afterwards proves that startContext did it.
    glDisable(GL_VERTEX_PROGRAM_POINT_SIZE);
    LogCapture log;
    EXPECT_TRUE(graphics.startContext(glfwGetProcAddress));
    EXPECT_TRUE(log.contains("Ready for GLSL"));
    EXPECT_TRUE(log.contains("Ready for OpenGL 2.0"));
    EXPECT_EQ(glIsEnabled(GL_VERTEX_PROGRAM_POINT_SIZE), GL_TRUE);
}

TEST_F(GLViewGraphicsTest, BoxesReachTheContextAndReadBack)
{
    // All eight numbers differ, so a swapped argument or a mix-up of the two boxes shows.
    graphics.setViewport(3, 5, 120, 80);
    graphics.setScissor(7, 11, 40, 30);
    EXPECT_EQ(integers(GL_VIEWPORT), (std::vector<GLint>{3, 5, 120, 80}));
    EXPECT_EQ(integers(GL_SCISSOR_BOX), (std::vector<GLint>{7, 11, 40, 30}));
    int box[4] = {};
    graphics.getScissorBox(box);
    EXPECT_EQ(std::vector<int>(box, box + 4), (std::vector<int>{7, 11, 40, 30}));

    EXPECT_FALSE(graphics.isScissorEnabled());
    glEnable(GL_SCISSOR_TEST);
    EXPECT_TRUE(graphics.isScissorEnabled());
    glDisable(GL_SCISSOR_TEST);
}

TEST_F(GLViewGraphicsTest, MissingFramebufferEntryPointsAreLoadedFromTheExtension)
{
    PFNGLGENFRAMEBUFFERSPROC original = glGenFramebuffers;
    // GLEW defines glGenFramebuffers as a macro for this pointer, so clearing it makes the entry
    // point look absent to the loader.
    __glewGenFramebuffers = nullptr;
    LogCapture log;
    EXPECT_TRUE(engine::GLViewGraphics::loadFramebufferEntryPoints(glfwGetProcAddress));
    EXPECT_TRUE(log.contains("OpenGL: glGenFramebuffers is NULL, try to detect an extension"));
    EXPECT_TRUE(log.contains("OpenGL: ARB_framebuffer_object is supported"));
    ASSERT_NE(glGenFramebuffers, nullptr);
    GLuint framebuffer = 0;
    // A non-null pointer alone could still be the wrong function, so it is called and must produce
    // a name.
    glGenFramebuffers(1, &framebuffer);
    EXPECT_NE(framebuffer, 0u);
    glDeleteFramebuffers(1, &framebuffer);
    // The pointer is global to the process, and later tests would otherwise see the reloaded one.
    __glewGenFramebuffers = original;
}

} // namespace
