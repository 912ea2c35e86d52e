/*
 * Builds shapes from arcs, Bézier curves or sampled points, appending to the path the context
 * already holds and painting nothing. Starting a new sub-path keeps Cairo from drawing a line from
 * the previous shape to this one, so several shapes can share one fill or stroke. With y growing
 * downward, angles run clockwise on screen and -pi / 2 points up.
 */
#include "Shapes.h"

#include <cmath>

namespace art::shapes {

void circle(cairo_t* cr, double cx, double cy, double radius)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * pi);
    cairo_close_path(cr);
}

// Calls in a row give separate lines, because the first point is a move; an empty list adds
// nothing.
void polyline(cairo_t* cr, std::initializer_list<std::pair<double, double>> points)
{
    bool first = true;
    for (const auto& [x, y] : points) {
        if (first)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
        first = false;
    }
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    circle(cr, 0, 0, 1);
    // Restoring before the caller strokes keeps the line width even all round; the points already
    // added stay elliptical.
    cairo_restore(cr);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius)
{
    cairo_new_sub_path(cr);
    // Cairo joins each arc to the one before with a straight edge. The radius should not exceed
    // half the shorter side, or the corners overlap.
    cairo_arc(cr, x + w - radius, y + radius, radius, -pi / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, pi / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, pi / 2, pi);
    cairo_arc(cr, x + radius, y + radius, radius, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

void polygon(cairo_t* cr, double cx, double cy, double radius, int sides, double rotation)
{
    cairo_new_sub_path(cr);
    for (int k = 0; k < sides; ++k) {
        const double a = rotation - pi / 2 + 2 * pi * k / sides;
        cairo_line_to(cr, cx + radius * std::cos(a), cy + radius * std::sin(a));
    }
    cairo_close_path(cr);
}

void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation)
{
    cairo_new_sub_path(cr);
    for (int k = 0; k < points * 2; ++k) {
        const double a = rotation - pi / 2 + pi * k / points;
        const double r = (k % 2 == 0) ? outer : inner;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void softStar(cairo_t* cr, double cx, double cy, double outer, double inner, int points)
{
    cairo_new_sub_path(cr);
    const int steps = points * 24;
    for (int k = 0; k <= steps; ++k) {
        const double a = -pi / 2 + 2 * pi * k / steps;
        // A raised cosine between the two radii rounds both tips and notches.
        const double wave = 0.5 + 0.5 * std::cos(points * (a + pi / 2));
        // A power above 1 slims the arms: halfway between tip and notch 0.5 becomes 0.33, so radii
        // 15.5 and 8 give 10.5 there instead of 11.75.
        const double shaped = std::pow(wave, 1.6);
        const double r = inner + (outer - inner) * shaped;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void heart(cairo_t* cr, double cx, double cy, double size)
{
    const double s = size;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + s * 0.95);
    cairo_curve_to(cr, cx - s * 0.55, cy + s * 0.55, cx - s * 1.05, cy + s * 0.1, cx - s * 1.0, cy - s * 0.35);
    cairo_curve_to(cr, cx - s * 0.95, cy - s * 0.95, cx - s * 0.2, cy - s * 1.05, cx, cy - s * 0.45);
    cairo_curve_to(cr, cx + s * 0.2, cy - s * 1.05, cx + s * 0.95, cy - s * 0.95, cx + s * 1.0, cy - s * 0.35);
    cairo_curve_to(cr, cx + s * 1.05, cy + s * 0.1, cx + s * 0.55, cy + s * 0.55, cx, cy + s * 0.95);
    cairo_close_path(cr);
}

void drop(cairo_t* cr, double cx, double cy, double size)
{
    const double s = size;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy - s);
    cairo_curve_to(cr, cx + s * 0.35, cy - s * 0.45, cx + s * 0.8, cy - s * 0.05, cx + s * 0.8, cy + s * 0.35);
    cairo_curve_to(cr, cx + s * 0.8, cy + s * 0.8, cx + s * 0.45, cy + s * 1.0, cx, cy + s * 1.0);
    cairo_curve_to(cr, cx - s * 0.45, cy + s * 1.0, cx - s * 0.8, cy + s * 0.8, cx - s * 0.8, cy + s * 0.35);
    cairo_curve_to(cr, cx - s * 0.8, cy - s * 0.05, cx - s * 0.35, cy - s * 0.45, cx, cy - s);
    cairo_close_path(cr);
}

void flower(cairo_t* cr, double cx, double cy, double radius, int petals, double petalRadius)
{
    cairo_new_sub_path(cr);
    const int steps = petals * 20;
    for (int k = 0; k <= steps; ++k) {
        const double a = -pi / 2 + 2 * pi * k / steps;
        // The bump is 1 in the middle of a petal and 0 at a notch, and the root below keeps petals
        // full and notches sharp. With radius 14.5 and petalRadius 5.5, r runs between 9 and 14.5.
        const double bump = std::fabs(std::cos(petals * (a + pi / 2) / 2));
        const double r = radius - petalRadius + petalRadius * std::sqrt(bump);
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void crescent(cairo_t* cr, double cx, double cy, double radius)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, radius, pi * 0.25, pi * 1.75);
    // The inner arc runs backwards through its left side to hollow out the disc; cairo_arc would
    // go round by the right. At radius 13.5 the thickest part measures 0.77 × 13.5 = 10.4.
    cairo_arc_negative(cr, cx + radius * 0.55, cy, radius * 0.78, pi * 1.62, pi * 0.38);
    cairo_close_path(cr);
}

// The lean grows with depth: none at the top, about half at the middle corners, all of it at the
// tip. A lean of 10 shifts them by 0, 4.5 to 5.5, and 10.
void bolt(cairo_t* cr, double x, double top, double bottom, double width, double lean)
{
    const double h = bottom - top;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x + width * 0.5, top);
    cairo_line_to(cr, x - width * 0.6 + lean * 0.45, top + h * 0.52);
    cairo_line_to(cr, x + width * 0.15 + lean * 0.5, top + h * 0.50);
    cairo_line_to(cr, x - width * 0.2 + lean, bottom);
    cairo_line_to(cr, x + width * 0.75 + lean * 0.55, top + h * 0.40);
    cairo_line_to(cr, x + width * 0.0 + lean * 0.5, top + h * 0.42);
    cairo_line_to(cr, x + width * 1.1, top);
    cairo_close_path(cr);
}

void flame(cairo_t* cr, double cx, double baseY, double width, double height, double sway)
{
    const double w = width / 2;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx + sway, baseY - height);
    cairo_curve_to(cr, cx + w * 0.9 + sway * 0.4, baseY - height * 0.55, cx + w * 1.15, baseY - height * 0.3,
                   cx + w, baseY - height * 0.15);
    // The control points lie below baseY so that the curve just touches it. For height 20 the ends
    // sit 3 above and the controls 1 below, which gives 0.25 × 3 - 0.75 × 1 = 0 in the middle.
    cairo_curve_to(cr, cx + w * 0.85, baseY + height * 0.05, cx - w * 0.85, baseY + height * 0.05, cx - w,
                   baseY - height * 0.15);
    cairo_curve_to(cr, cx - w * 1.15, baseY - height * 0.3, cx - w * 0.6 + sway * 0.4, baseY - height * 0.6,
                   cx + sway, baseY - height);
    cairo_close_path(cr);
}

} // namespace art::shapes
