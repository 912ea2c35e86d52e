/*
 * Draws one frame with Cairo: a caller lays a path on the shared context, a helper fills or
 * strokes it, and the finished surface is written as a PNG. Path, source colour and line settings
 * live in that one context, so order matters: the shaded fill keeps the path for the outline,
 * which uses it up. Highlights, glows and text build their own paths, and a path still pending
 * would be painted along with them.
 */
#include "Canvas.h"

#include <cstdio>

namespace art {

// The surface must exist before the context made on it; the order of the fields in the class
// ensures that, not the order of this list.
Canvas::Canvas(int width, int height)
    : _width(width)
    , _height(height)
    , _surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height))
    , _cr(cairo_create(_surface))
{
    cairo_set_line_join(_cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(_cr, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas()
{
    cairo_destroy(_cr);
    cairo_surface_destroy(_surface);
}

void Canvas::fillShaded(const Rgb& base, double alpha)
{
    double x0, y0, x1, y1;
    cairo_fill_extents(_cr, &x0, &y0, &x1, &y1);
    // Equal x values make the gradient vertical, and it spans just the path's own height, so small
    // and large shapes are shaded alike. A component of 0.4 becomes 0.4 + 0.6 × 0.35 = 0.61 at the
    // top and 0.4 × 0.78 = 0.312 at the bottom.
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, y0, 0, y1);
    const Rgb top = base.lighter(0.35);
    const Rgb bottom = base.darker(0.22);
    cairo_pattern_add_color_stop_rgba(gradient, 0.0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(gradient, 0.55, base.r, base.g, base.b, alpha);
    cairo_pattern_add_color_stop_rgba(gradient, 1.0, bottom.r, bottom.g, bottom.b, alpha);
    cairo_set_source(_cr, gradient);
    cairo_fill_preserve(_cr);
    cairo_pattern_destroy(gradient);
}

void Canvas::outline(double lineWidth, const Rgb& colour, double alpha)
{
    cairo_set_source_rgba(_cr, colour.r, colour.g, colour.b, alpha);
    cairo_set_line_width(_cr, lineWidth);
    cairo_stroke(_cr);
}

void Canvas::shape(const Rgb& base, double lineWidth)
{
    fillShaded(base);
    outline(lineWidth);
}

void Canvas::gloss(double cx, double cy, double rx, double ry, double alpha)
{
    cairo_save(_cr);
    cairo_translate(_cr, cx, cy);
    cairo_scale(_cr, rx, ry);
    cairo_pattern_t* shine = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(shine, 0.0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(shine, 0.6, 1, 1, 1, alpha * 0.8);
    cairo_pattern_add_color_stop_rgba(shine, 1.0, 1, 1, 1, 0);
    // Set while the scale is in force, so the round gradient is stretched into the same ellipse as
    // the unit circle below.
    cairo_set_source(_cr, shine);
    cairo_arc(_cr, 0, 0, 1, 0, 6.283185307179586);
    cairo_fill(_cr);
    cairo_pattern_destroy(shine);
    cairo_restore(_cr);
}

void Canvas::glow(double cx, double cy, double radius, const Rgb& colour, double alpha)
{
    cairo_pattern_t* halo = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(halo, 0.0, colour.r, colour.g, colour.b, alpha);
    cairo_pattern_add_color_stop_rgba(halo, 1.0, colour.r, colour.g, colour.b, 0);
    cairo_set_source(_cr, halo);
    cairo_arc(_cr, cx, cy, radius, 0, 6.283185307179586);
    cairo_fill(_cr);
    cairo_pattern_destroy(halo);
}

void Canvas::text(const std::string& utf8, double cx, double cy, double size, const Rgb& fill,
                  double outlineWidth, bool bold, const char* family)
{
    cairo_save(_cr);
    cairo_select_font_face(_cr, family, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(_cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(_cr, utf8.c_str(), &extents);
    // The bearings lead from the pen position to the ink box, which is what gets centred. With cx
    // 16, width 10 and x_bearing 1 the pen starts at 10 and the ink spans 11 to 21.
    cairo_move_to(_cr, cx - extents.width / 2 - extents.x_bearing,
                  cy - extents.height / 2 - extents.y_bearing);
    cairo_text_path(_cr, utf8.c_str());
    if (outlineWidth > 0) {
        cairo_set_source_rgb(_cr, palette::outline.r, palette::outline.g, palette::outline.b);
        // A stroke straddles the path and the fill then covers its inner half, so the doubled
        // width leaves outlineWidth showing around the letter.
        cairo_set_line_width(_cr, outlineWidth * 2);
        cairo_stroke_preserve(_cr);
    }
    cairo_set_source_rgb(_cr, fill.r, fill.g, fill.b);
    cairo_fill(_cr);
    cairo_restore(_cr);
}

double Canvas::textAdvance(const std::string& utf8, double size, bool bold, const char* family)
{
    cairo_save(_cr);
    cairo_select_font_face(_cr, family, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(_cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(_cr, utf8.c_str(), &extents);
    cairo_restore(_cr);
    return extents.x_advance;
}

bool Canvas::writePng(const std::string& path) const
{
    cairo_surface_flush(_surface);
    const cairo_status_t status = cairo_surface_write_to_png(_surface, path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), cairo_status_to_string(status));
        return false;
    }
    return true;
}

} // namespace art
