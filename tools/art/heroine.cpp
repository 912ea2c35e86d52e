// The heroine, Cocoa: a little witch with a star staff, 64 × 64 per frame.
// Four cycles of eight frames: idle (breathing, a blink), attack (the staff
// raised and swung, a burst at its tip), floating (a happy hover, arms up) and
// loop (the game-over daze, swaying with swirling eyes). The floating and loop
// cycles are played forward and back, so their last frame is the extreme.
#include "Canvas.h"
#include "FrameSet.h"
#include "Shapes.h"

#include <cmath>
#include <cstdio>

using namespace art;
using shapes::pi;

namespace {

// open and wide share one drawing branch in drawEyes and differ only in height, while the other
// values have shapes of their own.
enum class Eyes { open, blink, happy, dizzy, wide };
enum class Mouth { smile, open, shout, wobble };

// The defaults describe her standing at rest, so each cycle function sets just the fields its
// movement needs.
struct Pose {
    double lift = 0;        // the whole body up (positive) or down, in pixels
    double headTilt = 0;    // radians, about the neck
    double staffAngle = 0;  // radians from upright, positive leans right
    double staffRaise = 0;  // how far the staff hand is lifted, 0..1
    double armsUp = 0;      // the free arm raised, 0..1
    double burst = 0;       // the staff tip's burst, 0..1
    double sparkles = 0;    // happy sparkles around her, 0..1
    double legsApart = 0;   // the feet dangling apart while she floats
    bool staffInFront = false;
    Eyes eyes = Eyes::open;
    Mouth mouth = Mouth::smile;
    bool tears = false;
};

// The pivot of headTilt. It lies on the top edge of the dress, so a tilted head stays joined to
// the body.
constexpr double neckX = 32, neckY = 38;

// Everything is placed from the hand: 70% of the staff's length lies above it and 30% below.
// Upright and unraised, the hand is at (44, 44), the top at y 25.8 and the foot at y 51.8. The
// cosine is subtracted for the top because y grows downward.
void drawStaff(Canvas& c, const Pose& pose)
{
    cairo_t* cr = c.cr();
    const double handX = 44 + pose.staffRaise * 4, handY = 44 - pose.staffRaise * 15;
    const double length = 26;
    const double topX = handX + std::sin(pose.staffAngle) * length * 0.7;
    const double topY = handY - std::cos(pose.staffAngle) * length * 0.7;
    const double footX = handX - std::sin(pose.staffAngle) * length * 0.3;
    const double footY = handY + std::cos(pose.staffAngle) * length * 0.3;
    cairo_move_to(cr, footX, footY);
    cairo_line_to(cr, topX, topY);
    // The same line is stroked twice, wide and then narrow, which leaves a rim of 1.1 pixels on
    // either side of the wood.
    c.outline(4.2);
    cairo_move_to(cr, footX, footY);
    cairo_line_to(cr, topX, topY);
    c.outline(2.0, palette::wood.lighter(0.25));
    if (pose.burst > 0) {
        // The burst goes under the staff's own star. Its glow grows from just over 5 pixels to 13
        // at full burst.
        c.glow(topX, topY, 5 + 8 * pose.burst, palette::yellow.lighter(0.5), 0.9);
        shapes::star(cr, topX, topY, 5 + 7 * pose.burst, 1.5 + 2 * pose.burst, 4, pose.burst);
        cairo_set_source_rgba(cr, 1, 1, 0.85, 0.95);
        cairo_fill(cr);
    }
    // Turned by the staff's angle, so that the star leans with the stick.
    shapes::star(cr, topX, topY, 6, 2.8, 5, pose.staffAngle);
    c.shape(palette::yellow, 1.3);
    // The hand that holds it.
    shapes::circle(cr, handX, handY, 2.8);
    c.shape(palette::skin, 1.2);
}

// Painted from back to front, so a later part hides the ends of the earlier ones.
void drawBody(Canvas& c, const Pose& pose)
{
    cairo_t* cr = c.cr();
    // Feet, then the bell of the dress over them.
    for (int side = -1; side <= 1; side += 2) {
        // At rest the feet are centred on x 27.5 and 36.5; with legsApart at 1 they move to 25.5
        // and 38.5 and hang 1.5 pixels lower.
        shapes::ellipse(cr, 32 + side * (4.5 + pose.legsApart * 2), 57 + pose.legsApart * 1.5, 3.6, 2.6);
        c.shape(palette::hair.darker(0.2), 1.3);
    }
    cairo_move_to(cr, 27, 38);
    cairo_line_to(cr, 37, 38);
    cairo_curve_to(cr, 41, 44, 44, 50, 44, 54);
    cairo_curve_to(cr, 38, 57, 26, 57, 20, 54);
    cairo_curve_to(cr, 20, 50, 23, 44, 27, 38);
    cairo_close_path(cr);
    c.shape(palette::dress, 1.6);
    // Collar and a belt ribbon.
    cairo_move_to(cr, 27, 38.5);
    cairo_curve_to(cr, 29, 42, 35, 42, 37, 38.5);
    cairo_close_path(cr);
    c.shape(palette::white, 1.1);
    shapes::star(cr, 32, 47, 3, 1.3, 5);
    c.shape(palette::gold, 0.9);
    // The free arm: at her side, or raised in joy.
    const double armX = 22 - pose.armsUp * 3, armY = 46 - pose.armsUp * 16;
    // The shoulder stays at (26, 41) and only the hand moves, from (22, 46) at rest to (19, 30)
    // when fully raised.
    cairo_move_to(cr, 26, 41);
    cairo_line_to(cr, armX, armY);
    c.outline(4.6);
    cairo_move_to(cr, 26, 41);
    cairo_line_to(cr, armX, armY);
    c.outline(2.4, palette::dress.lighter(0.15));
    shapes::circle(cr, armX, armY, 2.6);
    c.shape(palette::skin, 1.2);
}

// Eyes and blush use the coordinates of an upright head; the rotation set up in drawCocoa tilts
// them along with the rest.
void drawEyes(Canvas& c, const Pose& pose)
{
    cairo_t* cr = c.cr();
    for (int side = -1; side <= 1; side += 2) {
        const double x = 32 + side * 5, y = 28;
        switch (pose.eyes) {
        case Eyes::open:
        case Eyes::wide: {
            const double h = pose.eyes == Eyes::wide ? 4.2 : 3.6;
            shapes::ellipse(cr, x, y, 2.3, h);
            c.fillShaded(palette::hair.darker(0.35));
            c.outline(0.8);
            // The highlight's offset is not mirrored by side, so both eyes catch the light from
            // the same direction.
            shapes::circle(cr, x + 0.8, y - 1.4, 1.0);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_fill(cr);
            break;
        }
        case Eyes::blink:
            cairo_move_to(cr, x - 2.5, y + 0.5);
            cairo_line_to(cr, x + 2.5, y + 0.5);
            c.outline(1.4);
            break;
        case Eyes::happy:
            // With y pointing down, angles from 1.1 pi to 1.9 pi pass over the top of the circle,
            // which gives an upward arch. The smile in drawMouth uses the lower side instead.
            cairo_arc(cr, x, y + 1.5, 2.6, pi * 1.1, pi * 1.9);
            c.outline(1.5);
            break;
        case Eyes::dizzy:
            // With the path emptied, the first cairo_line_to only sets the starting point, so no
            // stray line leads into the spiral.
            cairo_new_path(cr);
            for (int k = 0; k <= 24; ++k) {
                // Multiplying by side reverses the turn, so the two spirals mirror each other.
                // Each makes nearly two turns while its radius grows from 0.3 to 2.94.
                const double a = k * 0.5 * side;
                const double r = 0.3 + k * 0.11;
                cairo_line_to(cr, x + r * std::cos(a), y + r * std::sin(a));
            }
            c.outline(0.9);
            break;
        }
    }
    // Blush.
    for (int side = -1; side <= 1; side += 2) {
        shapes::ellipse(cr, 32 + side * 8.5, 32, 2.2, 1.2);
        cairo_set_source_rgba(cr, 1, 0.45, 0.55, 0.45);
        cairo_fill(cr);
    }
}

void drawMouth(Canvas& c, const Pose& pose)
{
    cairo_t* cr = c.cr();
    switch (pose.mouth) {
    case Mouth::smile:
        cairo_arc(cr, 32, 32, 2.2, pi * 0.2, pi * 0.8);
        c.outline(1.1);
        break;
    case Mouth::open:
        cairo_move_to(cr, 29.5, 32.2);
        cairo_curve_to(cr, 30, 36, 34, 36, 34.5, 32.2);
        cairo_close_path(cr);
        c.shape(rgb8(220, 80, 100), 1.0);
        break;
    case Mouth::shout:
        shapes::ellipse(cr, 32, 33.5, 2.0, 2.4);
        c.shape(rgb8(200, 60, 90), 1.0);
        break;
    case Mouth::wobble:
        cairo_move_to(cr, 29, 34);
        // The two curves meet at (32, 34) with the same slope, so the wave has no kink.
        cairo_curve_to(cr, 30, 32.5, 31, 32.5, 32, 34);
        cairo_curve_to(cr, 33, 35.5, 34, 35.5, 35, 34);
        c.outline(1.0);
        break;
    }
}

// Drawn upright at fixed coordinates, from back to front: the face covers the inner half of the
// bunches, the bangs cover the forehead, and the hat goes on last, over the hair.
void drawHead(Canvas& c, const Pose& pose)
{
    cairo_t* cr = c.cr();
    // Hair behind the face: two puffy side bunches.
    for (int side = -1; side <= 1; side += 2) {
        shapes::ellipse(cr, 32 + side * 12, 31, 4.5, 7.5);
        c.shape(palette::hair, 1.5);
    }
    shapes::circle(cr, 32, 27, 12);
    c.shape(palette::skin, 1.6);
    // Bangs.
    cairo_move_to(cr, 20, 27);
    // The first curve runs over the crown from left to right; the next four come back as the
    // scalloped fringe.
    cairo_curve_to(cr, 19, 16, 45, 16, 44, 27);
    cairo_curve_to(cr, 41, 22, 39, 22, 37, 24);
    cairo_curve_to(cr, 35, 21, 33, 21, 31, 23.5);
    cairo_curve_to(cr, 29, 21, 25, 21, 23.5, 24.5);
    cairo_curve_to(cr, 22, 23.5, 21, 24.5, 20, 27);
    cairo_close_path(cr);
    c.shape(palette::hair, 1.4);
    c.gloss(27, 19.5, 4, 1.3, 0.45);
    drawEyes(c, pose);
    drawMouth(c, pose);
    if (pose.tears)
        for (int side = -1; side <= 1; side += 2) {
            shapes::drop(cr, 32 + side * 6.5, 34, 2.2);
            c.shape(palette::cyan.lighter(0.3), 0.8);
        }
    // The witch hat, a little crooked, with its star.
    cairo_move_to(cr, 16, 19);
    cairo_curve_to(cr, 24, 14.5, 40, 14.5, 48, 19);
    cairo_curve_to(cr, 40, 21, 24, 21, 16, 19);
    cairo_close_path(cr);
    c.shape(palette::dress.darker(0.15), 1.5);
    // The cone follows the brim so that its base overlaps it.
    cairo_move_to(cr, 23, 17.5);
    cairo_curve_to(cr, 26, 10, 30, 4, 40, 2);
    cairo_curve_to(cr, 37, 6, 40, 12, 41, 17.5);
    cairo_curve_to(cr, 35, 16, 29, 16, 23, 17.5);
    cairo_close_path(cr);
    c.shape(palette::dress.darker(0.05), 1.5);
    shapes::star(cr, 32.5, 12.5, 3.2, 1.4, 5);
    c.shape(palette::gold, 0.9);
}

void drawSparkles(Canvas& c, const Pose& pose)
{
    const double spots[][2] = {{9, 14}, {55, 22}, {12, 44}, {54, 50}};
    for (int k = 0; k < 4; ++k) {
        // The whole part of sparkles * 8 flips between odd and even as the value rises, so large
        // and small sparkles trade places. At 0.3 the first spot gets 0.75 and the second 1.2; at
        // 0.4 the first is the larger.
        const double size = pose.sparkles * (2.5 + 1.5 * ((k + static_cast<int>(pose.sparkles * 8)) % 2));
        // Also skips every spot when sparkles is 0, as in the poses that leave it unset.
        if (size < 0.5)
            continue;
        shapes::star(c.cr(), spots[k][0], spots[k][1], size * 1.4, size * 0.4, 4);
        c.fillShaded(palette::yellow.lighter(0.4));
        c.outline(0.8);
    }
}

// The sparkles are drawn before the shift, so they stay in place while she bobs. The inner save
// and restore confine the tilt to the head; the outer pair confines the lift to her figure.
void drawCocoa(Canvas& c, const Pose& pose)
{
    cairo_t* cr = c.cr();
    drawSparkles(c, pose);
    cairo_save(cr);
    // Two pixels of headroom for the hat's tip.
    cairo_translate(cr, 0, 2 - pose.lift);
    if (!pose.staffInFront)
        drawStaff(c, pose);
    drawBody(c, pose);
    cairo_save(cr);
    // Moving the neck to the origin, rotating and moving back leaves the neck itself where it was.
    cairo_translate(cr, neckX, neckY);
    cairo_rotate(cr, pose.headTilt);
    cairo_translate(cr, -neckX, -neckY);
    drawHead(c, pose);
    cairo_restore(cr);
    if (pose.staffInFront)
        drawStaff(c, pose);
    cairo_restore(cr);
}

Pose idle(int f)
{
    Pose p;
    // The sine completes one period in eight frames, so frame 7 leads smoothly into frame 0. The
    // lift runs from 0 to 2, and the blink falls on its lowest point, frame 6.
    p.lift = 1.0 + std::sin(f * pi / 4) * 1.0;
    p.headTilt = std::sin(f * pi / 4) * 0.04;
    p.staffAngle = 0.12 + std::sin(f * pi / 4) * 0.05;
    p.eyes = (f == 6) ? Eyes::blink : Eyes::open;
    return p;
}

Pose attack(int f)
{
    // Raise the staff high, swing it out with the burst, settle back.
    static const double raise[] = {0.3, 0.7, 1.0, 1.0, 0.7, 0.5, 0.4, 0.3};
    // The tables hold one entry per frame, so f must stay within 0 to 7. The swing from -0.1 to
    // 0.5 lands on frame 4, together with the full burst.
    static const double angle[] = {0.1, -0.05, -0.2, -0.1, 0.5, 0.75, 0.7, 0.45};
    static const double burst[] = {0, 0, 0, 0.3, 1.0, 0.75, 0.45, 0.15};
    Pose p;
    p.staffRaise = raise[f];
    p.staffAngle = angle[f];
    p.burst = burst[f];
    p.lift = f >= 3 && f <= 5 ? 2 : 0;
    p.headTilt = angle[f] * 0.12;
    p.eyes = f >= 3 && f <= 6 ? Eyes::wide : Eyes::open;
    p.mouth = f >= 3 && f <= 6 ? Mouth::shout : Mouth::open;
    p.armsUp = f >= 4 && f <= 6 ? 0.4 : 0;
    p.staffInFront = true;
    return p;
}

// Each moving value changes steadily with t, so frames 0 and 7 are the two ends of the movement:
// the staff angle, for instance, goes from 0.3 to -0.15.
Pose floating(int f)
{
    const double t = f / 7.0;
    Pose p;
    p.lift = 1 + t * 1.5;
    p.staffInFront = true;
    p.staffRaise = 0.6 + 0.4 * t;
    p.staffAngle = 0.3 - 0.45 * t;
    p.armsUp = t;
    p.legsApart = t;
    p.sparkles = 0.3 + 0.7 * t;
    p.headTilt = -0.12 * t;
    p.eyes = Eyes::happy;
    p.mouth = Mouth::open;
    return p;
}

Pose loop(int f)
{
    const double t = f / 7.0;
    Pose p;
    p.lift = -1;
    p.staffInFront = true;
    // The head swings from 0.3 radians left to 0.3 right, upright midway between frames 3 and 4.
    p.headTilt = -0.3 + 0.6 * t;
    p.staffAngle = 0.9 - 0.25 * t;
    p.staffRaise = 0;
    p.eyes = Eyes::dizzy;
    p.mouth = Mouth::wobble;
    p.tears = f % 2 == 0;
    return p;
}

void drawHeroine(FrameSet& frames)
{
    // The order here fixes the file numbers: idle gets 00 to 07, attack 08 to 15, floating 16 to
    // 23 and loop 24 to 31. Reordering the cycles would renumber their frames.
    Pose (*const cycles[])(int) = {idle, attack, floating, loop};
    int number = 0;
    for (auto cycle : cycles)
        for (int f = 0; f < 8; ++f) {
            // A fresh canvas for each frame, so nothing carries over from the one before.
            Canvas c(64, 64);
            drawCocoa(c, cycle(f));
            char name[32];
            std::snprintf(name, sizeof name, "cocoa%02d.png", number++);
            frames.add(name, c);
        }
}

} // namespace

int main(int argc, char** argv)
{
    return runArtProgram(argc, argv, "heroine", drawHeroine);
}
