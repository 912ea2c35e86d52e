// The effect frames. The explosion, the star and the thunder are drawn in
// white and pale greys because the game tints them (with the piece's colour,
// or a blue for thunder); storm and fire carry their own colours. Each cycle
// grows, peaks and fades so that it reads at one frame per tenth of a second.
#include "Canvas.h"
#include "FrameSet.h"
#include "Random.h"
#include "Shapes.h"

#include <cmath>
#include <string>

using namespace art;
using shapes::pi;

namespace {

void drawExplosion(FrameSet& frames)
{
    for (int f = 0; f < 8; ++f) {
        const double t = f / 7.0;
        Canvas c(64, 64);
        cairo_t* cr = c.cr();
        const double fade = 1 - 0.85 * t * t;
        if (f < 3)
            c.glow(32, 32, 14 + 8 * f, palette::white, 0.9 - 0.3 * f);
        // The shock ring.
        shapes::circle(cr, 32, 32, 6 + 22 * std::sqrt(t));
        c.outline(7 * (1 - t) + 1, palette::white, fade);
        // Sparks thrown outward, shrinking as they go.
        for (int k = 0; k < 8; ++k) {
            const double a = k * pi / 4 + (k % 2) * 0.3;
            const double r = 5 + 25 * std::sqrt(t) * (k % 2 ? 0.8 : 1.0);
            const double size = 4.5 * (1 - t) + 0.8;
            shapes::star(cr, 32 + r * std::cos(a), 32 + r * std::sin(a), size, size * 0.4, 4, a);
            cairo_set_source_rgba(cr, 1, 1, 1, fade);
            cairo_fill(cr);
        }
        frames.add("exprosion" + std::to_string(f) + ".png", c);
    }
}

void drawStar(FrameSet& frames)
{
    Canvas c(16, 16);
    c.glow(8, 8, 8, palette::white, 0.6);
    shapes::softStar(c.cr(), 8, 8.5, 7.5, 3.6, 5);
    c.fillShaded(palette::white);
    c.outline(0.9, rgb8(150, 150, 160));
    frames.add("ef_star.png", c);
}

// A jagged stroke down the cell; the frames differ only in their zigzag, and
// the game flips between them every frame.
void drawThunder(FrameSet& frames)
{
    for (int f = 0; f < 4; ++f) {
        Random random(17 + f * 31);
        Canvas c(32, 48);
        cairo_t* cr = c.cr();
        double points[9][2];
        for (int k = 0; k < 9; ++k) {
            points[k][0] = 16 + (k == 0 || k == 8 ? 0 : random.range(-8, 8));
            points[k][1] = k * 6.0;
        }
        const struct {
            double width, alpha, grey;
        } passes[] = {{9, 0.25, 1}, {5, 0.5, 1}, {2.2, 1, 1}};
        for (const auto& pass : passes) {
            cairo_move_to(cr, points[0][0], points[0][1]);
            for (int k = 1; k < 9; ++k)
                cairo_line_to(cr, points[k][0], points[k][1]);
            c.outline(pass.width, {pass.grey, pass.grey, pass.grey}, pass.alpha);
        }
        // A fork off the main stroke.
        const int from = 2 + f % 4;
        cairo_move_to(cr, points[from][0], points[from][1]);
        cairo_line_to(cr, points[from][0] + (f % 2 ? 8 : -8), points[from][1] + 7);
        cairo_line_to(cr, points[from][0] + (f % 2 ? 11 : -11), points[from][1] + 13);
        c.outline(1.6, palette::white, 0.9);
        frames.add("ef_thunder" + std::to_string(f) + ".png", c);
    }
}

void drawStorm(FrameSet& frames)
{
    const Rgb leaf = palette::green.lighter(0.25);
    for (int f = 0; f < 8; ++f) {
        const double t = f / 7.0;
        const double grow = std::min(1.0, 0.4 + t * 1.5);
        const double fade = f < 5 ? 1.0 : 1.0 - (f - 4) / 4.0;
        Canvas c(48, 48);
        cairo_t* cr = c.cr();
        c.glow(24, 24, 22 * grow, palette::green.lighter(0.6), 0.35 * fade);
        // Three arms of a spiral, turning a quarter more every frame.
        for (int arm = 0; arm < 3; ++arm) {
            const double start = arm * 2 * pi / 3 + f * pi / 4;
            cairo_new_path(cr);
            for (int k = 0; k <= 20; ++k) {
                const double a = start + k * 0.16;
                const double r = (4 + k * 0.95) * grow;
                cairo_line_to(cr, 24 + r * std::cos(a), 24 + r * std::sin(a));
            }
            c.outline(4.5, palette::outline, 0.5 * fade);
            cairo_new_path(cr);
            for (int k = 0; k <= 20; ++k) {
                const double a = start + k * 0.16;
                const double r = (4 + k * 0.95) * grow;
                cairo_line_to(cr, 24 + r * std::cos(a), 24 + r * std::sin(a));
            }
            c.outline(2.6, arm == 0 ? palette::white : leaf, fade);
        }
        // Leaves caught in the wind.
        for (int k = 0; k < 4; ++k) {
            const double a = k * pi / 2 + f * 0.55;
            const double r = 17 * grow;
            shapes::ellipse(cr, 24 + r * std::cos(a), 24 + r * std::sin(a), 2.6, 1.5);
            c.fillShaded(leaf, fade);
            c.outline(0.8, palette::outline, fade);
        }
        frames.add("ef_storm" + std::to_string(f) + ".png", c);
    }
}

void drawFire(FrameSet& frames)
{
    static const double heights[] = {14, 26, 36, 40, 38, 34, 22, 10};
    for (int f = 0; f < 8; ++f) {
        const double h = heights[f];
        const double fade = f < 6 ? 1.0 : 1.0 - (f - 5) * 0.3;
        const double sway = (f % 2 ? 2.5 : -2.5);
        Canvas c(48, 48);
        cairo_t* cr = c.cr();
        c.glow(24, 36, 10 + h * 0.5, palette::orange, 0.35 * fade);
        shapes::flame(cr, 24, 44, h * 0.75, h, sway);
        c.fillShaded(palette::red, fade);
        c.outline(1.6, palette::outline, 0.8 * fade);
        shapes::flame(cr, 24, 43, h * 0.5, h * 0.7, -sway * 0.6);
        c.fillShaded(palette::orange, fade);
        cairo_new_path(cr);
        shapes::flame(cr, 24, 42, h * 0.28, h * 0.4, sway * 0.4);
        c.fillShaded(palette::yellow.lighter(0.4), fade);
        cairo_new_path(cr);
        // Embers rising above.
        Random random(101 + f);
        for (int k = 0; k < 3; ++k) {
            const double y = 44 - h - 2 - random.range(0, 6) + f * 0.5;
            shapes::circle(cr, 24 + random.range(-10, 10), y, 1.4);
            cairo_set_source_rgba(cr, 1, 0.85, 0.3, fade);
            cairo_fill(cr);
        }
        frames.add("ef_fire" + std::to_string(f) + ".png", c);
    }
}

void drawEffects(FrameSet& frames)
{
    drawExplosion(frames);
    drawStar(frames);
    drawThunder(frames);
    drawStorm(frames);
    drawFire(frames);
}

} // namespace

int main(int argc, char** argv)
{
    return runArtProgram(argc, argv, "effects", drawEffects);
}
