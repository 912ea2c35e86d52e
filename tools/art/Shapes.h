// Paths the art programs build their frames from. Each adds a closed sub-path
// to the context's current path; the caller fills or strokes it.
#pragma once

#include <cairo.h>
#include <initializer_list>
#include <utility>

namespace art::shapes {

constexpr double pi = 3.14159265358979323846;

void circle(cairo_t* cr, double cx, double cy, double radius);
/// An open line through `points`, for the caller to stroke (cracks, creases).
void polyline(cairo_t* cr, std::initializer_list<std::pair<double, double>> points);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
/// A regular polygon; `rotation` in radians, 0 puts a corner straight up.
void polygon(cairo_t* cr, double cx, double cy, double radius, int sides, double rotation = 0);
/// A star with `points` tips; `inner` is the radius of the notches.
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
          double rotation = 0);
/// A star whose tips and notches are rounded (the friendly candy star).
void softStar(cairo_t* cr, double cx, double cy, double outer, double inner, int points);
void heart(cairo_t* cr, double cx, double cy, double size);
/// A drop with its point up.
void drop(cairo_t* cr, double cx, double cy, double size);
/// Round petals around a centre.
void flower(cairo_t* cr, double cx, double cy, double radius, int petals, double petalRadius);
/// A crescent whose hollow faces right.
void crescent(cairo_t* cr, double cx, double cy, double radius);
/// A zigzag bolt from (x, top) down to (x + lean, bottom).
void bolt(cairo_t* cr, double x, double top, double bottom, double width, double lean);
/// A flame with its tip up; `sway` bends the tip sideways.
void flame(cairo_t* cr, double cx, double baseY, double width, double height, double sway);

} // namespace art::shapes
