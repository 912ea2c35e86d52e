// bunnymark_baseline: the same scene as bunnymark, drawn by the shortest
// plain-GL renderer that does the job: every frame the bunnies are written
// as six vertices each into one vertex array, uploaded whole and drawn with
// one glDrawArrays. It is what the engine's frame times are compared with.
// Like the engine, it raises the malloc thresholds before making the context:
// that is how a process should drive the software rasteriser, engine or not.
//   bunnymark_baseline N FRAMES [vertex_array|no_depth_stencil]
// vertex_array: the engine's framebuffer (24 depth and 8 stencil bits).
// no_depth_stencil: a framebuffer with neither, to show what they cost.

#include "common/BunnyField.h"
#include "common/FrameTimes.h"

#include "engine/platform/MallocThresholds.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace {


// Twenty bytes without padding: the position at 0, the colour at 8 and the texture coordinate at
// 12. pointAttributes takes its offsets and stride from this layout.
struct Vertex {
    float x, y;
    unsigned char r, g, b, a;
    float u, v;
};

// Positions arrive in pixels with the origin at the bottom left. Dividing by half the window and
// subtracting 1 maps x = 0 to -1 and x = 1280 to 1280 / 640 - 1 = 1.
const char* const VERTEX_SHADER = R"(
#version 120
attribute vec2 position;
attribute vec4 color;
attribute vec2 texCoord;
uniform vec2 halfSize;
varying vec4 vColor;
varying vec2 vTexCoord;
void main() {
    gl_Position = vec4(position / halfSize - 1.0, 0.0, 1.0);
    vColor = color;
    vTexCoord = texCoord;
}
)";

const char* const FRAGMENT_SHADER = R"(
#version 120
uniform sampler2D texture;
varying vec4 vColor;
varying vec2 vTexCoord;
void main() {
    gl_FragColor = vColor * texture2D(texture, vTexCoord);
}
)";

struct Bench {
    std::string mode = "vertex_array";
    int count = 0;
    int frames = 0;
    GLFWwindow* window = nullptr;
    bench::BunnyField* field = nullptr;
    GLuint program = 0;
    GLuint texture = 0;
    GLuint buffer = 0;
    // Sized once in init to six vertices per bunny; update overwrites it in place and draw uploads
    // it.
    std::vector<Vertex> vertices;
};

GLuint compile(GLenum type, const char* source)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    // A failure is only printed here and the shader is returned all the same. Linking then fails
    // in makeProgram, and that is what stops init.
    if (!ok)
        std::fprintf(stderr, "shader does not compile\n");
    return shader;
}

bool makeProgram(Bench& b)
{
    b.program = glCreateProgram();
    glAttachShader(b.program, compile(GL_VERTEX_SHADER, VERTEX_SHADER));
    glAttachShader(b.program, compile(GL_FRAGMENT_SHADER, FRAGMENT_SHADER));
    // Attribute locations take effect at the next link, so they are bound before it. The numbers
    // must match the ones pointAttributes uses.
    glBindAttribLocation(b.program, 0, "position");
    glBindAttribLocation(b.program, 1, "color");
    glBindAttribLocation(b.program, 2, "texCoord");
    glLinkProgram(b.program);
    GLint ok = 0;
    glGetProgramiv(b.program, GL_LINK_STATUS, &ok);
    if (!ok)
        return false;
    // glUniform calls write to the program in use, so this comes first. The program stays in use
    // for every later draw.
    glUseProgram(b.program);
    glUniform2f(glGetUniformLocation(b.program, "halfSize"), bench::BunnyField::WIDTH / 2, bench::BunnyField::HEIGHT / 2);
    glUniform1i(glGetUniformLocation(b.program, "texture"), 0);
    return true;
}

void makeTexture(Bench& b)
{
    const std::vector<std::uint8_t> pixels = bench::BunnyField::discPixels();
    glGenTextures(1, &b.texture);
    glBindTexture(GL_TEXTURE_2D, b.texture);
    // Only level 0 is uploaded. The default minifying filter expects mipmaps and would leave the
    // texture incomplete, so a filter without them has to be set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, bench::BunnyField::DISC_SIZE, bench::BunnyField::DISC_SIZE, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels.data());
}

// Each pointer call records the buffer bound at that moment, so the vertex buffer must be bound
// first. draw refills the same buffer object, which keeps these pointers valid from frame to
// frame.
void pointAttributes()
{
    constexpr GLsizei stride = sizeof(Vertex);
    for (GLuint attribute : {0u, 1u, 2u})
        glEnableVertexAttribArray(attribute);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, x)));
    // GL_TRUE scales the bytes to 0..1, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, u)));
}

bool init(Bench& b)
{
    engine::platform::raiseMallocThresholds();
    if (!glfwInit())
        return false;
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    const bool depthStencil = b.mode != "no_depth_stencil";
    // Hints apply to windows created after them, so both are set before glfwCreateWindow.
    glfwWindowHint(GLFW_DEPTH_BITS, depthStencil ? 24 : 0);
    glfwWindowHint(GLFW_STENCIL_BITS, depthStencil ? 8 : 0);
    b.window = glfwCreateWindow(int(bench::BunnyField::WIDTH), int(bench::BunnyField::HEIGHT), "bunnymark baseline",
                                nullptr, nullptr);
    if (!b.window)
        return false;
    glfwMakeContextCurrent(b.window);
    // Acts on the current context, so it follows glfwMakeContextCurrent. With 0 the swap does not
    // wait for the display, and frame times show the drawing work.
    glfwSwapInterval(0);
    // glewInit loads the GL entry points and needs a current context. The short circuit keeps
    // makeProgram from calling them when loading failed.
    if (glewInit() != GLEW_OK || !makeProgram(b))
        return false;
    makeTexture(b);
    glGenBuffers(1, &b.buffer);
    glBindBuffer(GL_ARRAY_BUFFER, b.buffer);
    pointAttributes();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, int(bench::BunnyField::WIDTH), int(bench::BunnyField::HEIGHT));
    b.field = new bench::BunnyField(b.count);
    // Widened before multiplying, so a large count does not overflow int.
    b.vertices.resize(std::size_t(b.count) * 6);
    return true;
}

/// Move the bunnies and write their two triangles each.
void update(Bench& b)
{
    b.field->step();
    constexpr float half = bench::BunnyField::DISC_SIZE / 2.0f;
    // Walks the whole array once. The field holds exactly count bunnies, so six writes for each
    // end at the last element.
    Vertex* out = b.vertices.data();
    for (const bench::Bunny& bunny : b.field->bunnies()) {
        // With a 16 pixel disc half is 8: a bunny at (100, 50) covers x from 92 to 108 and y from
        // 42 to 58.
        const float l = bunny.x - half, r = bunny.x + half, bottom = bunny.y - half, top = bunny.y + half;
        // The bottom corners take v = 1 and the top ones v = 0, because the first pixel row
        // uploaded lies at v = 0 and should appear at the top.
        const Vertex bl{l, bottom, bunny.r, bunny.g, bunny.b, 255, 0, 1};
        const Vertex br{r, bottom, bunny.r, bunny.g, bunny.b, 255, 1, 1};
        const Vertex tl{l, top, bunny.r, bunny.g, bunny.b, 255, 0, 0};
        const Vertex tr{r, top, bunny.r, bunny.g, bunny.b, 255, 1, 0};
        *out++ = tl;
        *out++ = bl;
        *out++ = tr;
        *out++ = br;
        *out++ = tr;
        *out++ = bl;
    }
}

void draw(Bench& b)
{
    // Depth is never tested: clearing it alone would rewrite every depth-stencil word.
    glClear(GL_COLOR_BUFFER_BIT);
    // Specifying the whole store again lets the driver hand out fresh memory instead of waiting
    // until the previous frame's draw has finished with the old one.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(b.vertices.size() * sizeof(Vertex)), b.vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(b.vertices.size()));
    glfwSwapBuffers(b.window);
}

// Also runs after a failed init, when the field may still be null, which delete accepts. GL
// objects go before the window, since destroying it takes their context away.
void shutdown(Bench& b)
{
    delete b.field;
    if (b.window) {
        glDeleteBuffers(1, &b.buffer);
        glDeleteTextures(1, &b.texture);
        glDeleteProgram(b.program);
        glfwDestroyWindow(b.window);
    }
    glfwTerminate();
}

} // namespace

int main(int argc, char** argv)
{
    Bench b;
    if (!bench::parseArguments(argc, argv, b.count, b.frames, b.mode))
        return 2;
    if (b.mode != "vertex_array" && b.mode != "no_depth_stencil") {
        std::fprintf(stderr, "unknown mode %s: vertex_array or no_depth_stencil\n", b.mode.c_str());
        return 2;
    }
    if (!init(b)) {
        std::fprintf(stderr, "no window or GL program\n");
        shutdown(b);
        return 1;
    }
    // draw ends with the buffer swap, so runFrames reads its clock right after each swap returns.
    bench::FrameTimes times = bench::runFrames(b.frames, [&b] {
        update(b);
        draw(b);
    });
    // The 1.0 is the draw calls per frame: draw issues a single glDrawArrays.
    times.print(stdout, "baseline", b.mode, b.count, 1.0);
    shutdown(b);
    return 0;
}
