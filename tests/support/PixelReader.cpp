/*
 * Reads colour, stencil and depth values back from the current GL context. Every read goes through
 * `prepareRead` first, which finishes the drawing and sets the pack alignment and read buffer;
 * both settings stay in force afterwards.
 */
#include "PixelReader.h"

#include <GL/glew.h>

namespace testing_support {
namespace {
/// Wait for the drawing to end and read tightly packed rows from the back buffer.
void prepareRead()
{
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
}
} // namespace

Rgba PixelReader::at(int x, int y)
{
    return rectangle(x, y, 1, 1).front();
}

std::vector<Rgba> PixelReader::rectangle(int x, int y, int width, int height)
{
    static_assert(sizeof(Rgba) == 4, "Rgba must match GL_RGBA / GL_UNSIGNED_BYTE");
    // Widened before multiplying, so the pixel count is not computed in int.
    std::vector<Rgba> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    prepareRead();
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

std::uint8_t PixelReader::stencilAt(int x, int y)
{
    std::uint8_t value = 0;
    prepareRead();
    glReadPixels(x, y, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &value);
    return value;
}

float PixelReader::depthAt(int x, int y)
{
    // Outside the depth range, so a read that wrote nothing stands out.
    GLfloat value = -1.0f;
    prepareRead();
    glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &value);
    return value;
}

} // namespace testing_support
