/*
 * Compiles and links the mosaic shader pair in a real OpenGL context behind an invisible window,
 * then draws a checkerboard through it and checks the pixels. The fixture makes the window and
 * context before each test and takes them down afterwards. A test calls build() first, which
 * leaves the linked program in the fixture; drawChecker() then draws with that program and returns
 * one row of pixels to compare. Compiler and linker messages gather in one log string that a
 * failed build prints.
 */
#include "AssetFiles.h"
#include "support/PixelReader.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace asset_files;
using testing_support::Rgba;

namespace {

// What the engine compiles in front of every shader source.
const char* const uniformHeader =
    "uniform mat4 u_PMatrix;\nuniform mat4 u_MVMatrix;\nuniform mat4 u_MVPMatrix;\nuniform vec4 u_Time;\n"
    "uniform vec4 u_SinTime;\nuniform vec4 u_CosTime;\nuniform vec4 u_Random01;\n//BUILTIN UNIFORMS END\n\n";

constexpr int viewSize = 64;

class MosaicShaderTest : public ::testing::Test {
protected:
    // The order matters: the context must be current before glewInit(), which looks up the GL
    // entry points that the rest of the fixture calls.
    void SetUp() override
    {
        ASSERT_TRUE(glfwInit()) << "the tests run on a virtual X display";
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        window = glfwCreateWindow(viewSize, viewSize, "mosaic", nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        glfwMakeContextCurrent(window);
        ASSERT_EQ(glewInit(), GLEW_OK);
    }

    // GoogleTest calls this even after a failed assertion in SetUp(), so the window and the
    // program may still be null or 0. The program goes first, while its context still exists.
    void TearDown() override
    {
        if (program)
            glDeleteProgram(program);
        if (window)
            glfwDestroyWindow(window);
        glfwTerminate();
    }

    // GL joins the header and the source into one shader text; the null length array means that
    // both are NUL-terminated. The info log is appended on success too, and the result is 0 when
    // compiling failed.
    GLuint compile(GLenum type, const std::string& source, std::string& log)
    {
        const GLuint shader = glCreateShader(type);
        const GLchar* parts[] = {uniformHeader, source.c_str()};
        glShaderSource(shader, 2, parts, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        char text[2048] = "";
        glGetShaderInfoLog(shader, sizeof text, nullptr, text);
        log += text;
        return ok ? shader : 0;
    }

    // Build the program as the splash does: the attribute slots bound before linking.
    bool build(std::string& log)
    {
        // Both shaders are compiled before either result is tested, so one failed run logs the
        // errors of both.
        const GLuint vertex = compile(GL_VERTEX_SHADER, readAsset("Data", "sh_mosaicv.dat"), log);
        const GLuint fragment = compile(GL_FRAGMENT_SHADER, readAsset("Data", "sh_mosaicf.dat"), log);
        if (!vertex || !fragment)
            return false;
        program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        // A binding takes effect at the next link, so these calls must come before
        // glLinkProgram(). The slots 0, 1 and 2 are the ones drawChecker() feeds with positions,
        // colours and texture coordinates.
        glBindAttribLocation(program, 0, "a_position");
        glBindAttribLocation(program, 2, "a_texCoord");
        glBindAttribLocation(program, 1, "a_color");
        glLinkProgram(program);
        // An attached shader is only marked for deletion here and lives on until the program is
        // deleted.
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        char text[2048] = "";
        glGetProgramInfoLog(program, sizeof text, nullptr, text);
        log += text;
        return ok;
    }

    // Draw an 8 × 8 black and white checkerboard over the whole view at `level`
    // and read back the bottom row.
    std::vector<Rgba> drawChecker(int level)
    {
        unsigned char texels[8 * 8 * 4];
        for (int i = 0; i < 64; ++i) {
            // Column plus row decides the colour: texel 1 (column 1, row 0) is odd and white,
            // texel 9 (column 1, row 1) is even and black.
            const unsigned char v = ((i % 8 + i / 8) % 2) ? 255 : 0;
            texels[i * 4] = texels[i * 4 + 1] = texels[i * 4 + 2] = v;
            texels[i * 4 + 3] = 255;
        }
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // The default minifying filter needs mipmaps, and without them this one-level texture
        // would be incomplete. Nearest sampling also keeps the texels pure black or white.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);

        // glUniform calls act on the program in use, so it is selected before they are made.
        glUseProgram(program);
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        glUniformMatrix4fv(glGetUniformLocation(program, "u_PMatrix"), 1, GL_FALSE, identity);
        glUniform1i(glGetUniformLocation(program, "u_Texture0"), 0);
        glUniform1i(glGetUniformLocation(program, "u_mosaicLevel"), level);
        glUniform2f(glGetUniformLocation(program, "u_texSize"), viewSize, viewSize);

        const float positions[] = {-1, -1, 0, 1, 1, -1, 0, 1, -1, 1, 0, 1, 1, 1, 0, 1};
        const float coords[] = {0, 0, 1, 0, 0, 1, 1, 1};
        const float colours[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        // No buffer object is bound, so GL reads these local arrays at the draw call; they must
        // stay alive until glDrawArrays() returns.
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, positions);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 0, colours);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 0, coords);
        glViewport(0, 0, viewSize, viewSize);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        std::vector<Rgba> row = testing_support::PixelReader::rectangle(0, 0, viewSize, 1);
        glDeleteTextures(1, &texture);
        return row;
    }

    static int red(const std::vector<Rgba>& row, int x) { return row[x].r; }

    GLFWwindow* window = nullptr;
    GLuint program = 0;
};

TEST_F(MosaicShaderTest, CompilesAndLinksBehindTheEngineHeader)
{
    std::string log;
    ASSERT_TRUE(build(log)) << log;
    // A uniform that the linked program does not use has location -1, so these checks also show
    // that the shaders use each one.
    EXPECT_GE(glGetUniformLocation(program, "u_mosaicLevel"), 0);
    EXPECT_GE(glGetUniformLocation(program, "u_texSize"), 0);
    EXPECT_GE(glGetUniformLocation(program, "u_Texture0"), 0);
    EXPECT_GE(glGetUniformLocation(program, "u_PMatrix"), 0);
    EXPECT_EQ(glGetAttribLocation(program, "a_position"), 0);
    EXPECT_EQ(glGetAttribLocation(program, "a_color"), 1);
    EXPECT_EQ(glGetAttribLocation(program, "a_texCoord"), 2);
}

TEST_F(MosaicShaderTest, LevelOneIsThePlainPictureAndHighLevelsAreBlocks)
{
    std::string log;
    ASSERT_TRUE(build(log)) << log;

    const std::vector<Rgba> plain = drawChecker(1);
    // Each checker square is 8 pixels wide on the 64-pixel view.
    EXPECT_NE(red(plain, 2), red(plain, 10));
    EXPECT_NE(red(plain, 10), red(plain, 18));

    // Level 32 cuts the 64-pixel view into two blocks across: one colour each.
    const std::vector<Rgba> coarse = drawChecker(32);
    // Pixels 2, 10 and 30 lie in the left block (0 to 31), 34 and 62 in the right one. Pixels 2
    // and 10 differ at level 1, so their equality here comes from the level.
    EXPECT_EQ(red(coarse, 2), red(coarse, 10));
    EXPECT_EQ(red(coarse, 2), red(coarse, 30));
    EXPECT_EQ(red(coarse, 34), red(coarse, 62));
}

} // namespace
