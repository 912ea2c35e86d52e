// The splash logo (logo.png): the wordmark with the subtitle and a few pieces
// around it, drawn for the splash's white background.
#include "Canvas.h"
#include "FrameSet.h"
#include "Shapes.h"
#include "Wordmark.h"

using namespace art;

namespace {

void drawLogo(FrameSet& frames)
{
    Canvas c(320, 160);
    shapes::heart(c.cr(), 30, 36, 14);
    c.shape(palette::red, 2.0);
    shapes::softStar(c.cr(), 292, 34, 18, 9, 5);
    c.shape(palette::yellow, 2.0);
    shapes::drop(c.cr(), 290, 128, 13);
    c.shape(palette::cyan, 2.0);
    shapes::flower(c.cr(), 32, 126, 15, 5, 6);
    c.shape(palette::pink, 2.0);
    drawWordmark(c, 160, 70, 64);
    c.text("- ぞるべ～る！ -", 160, 128, 22, palette::dress, 1.6);
    frames.add("logo.png", c);
}

} // namespace

int main(int argc, char** argv)
{
    return runArtProgram(argc, argv, "logo", drawLogo);
}
