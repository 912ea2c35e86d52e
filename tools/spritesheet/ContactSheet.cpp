/*
 * Lays the frames out as labelled tiles in rows, then draws them with Cairo into one picture and
 * saves it as PNG. The layout runs first because the picture's height follows from it; the width
 * is fixed. Tiles and frames share their index, and both the layout and the drawing ask zoomFor
 * for the scale, so the space reserved matches what is drawn.
 */
#include "ContactSheet.h"

#include "FrameImage.h"

#include <algorithm>
#include <cairo.h>
#include <cstdio>

namespace sheet {

namespace {

constexpr int pictureWidth = 1400;
constexpr int margin = 8;
constexpr int labelHeight = 14;

// Frames up to this size are shown twice as large.
int zoomFor(const FrameImage& frame) { return std::max(frame.width(), frame.height()) <= 64 ? 2 : 1; }

struct Tile {
    int x, y, width, height;
};

// Fills rows from left to right in frame order. A row is as high as its tallest tile, and
// pictureHeight includes the margin below the last row.
std::vector<Tile> layout(const std::vector<FrameImage>& frames, int& pictureHeight)
{
    std::vector<Tile> tiles;
    int x = margin, y = margin, rowHeight = 0;
    for (const FrameImage& frame : frames) {
        const int zoom = zoomFor(frame);
        // The minimum of 72 leaves room for a label under a narrow frame. Tiles of that width
        // advance x by 80, so 17 fit in a row: the last starts at 1288 and ends, with its margin,
        // at 1368.
        const int w = std::max(frame.width() * zoom, 72);
        const int h = frame.height() * zoom + labelHeight;
        if (x + w + margin > pictureWidth) {
            x = margin;
            y += rowHeight + margin;
            rowHeight = 0;
        }
        tiles.push_back({x, y, w, h});
        x += w + margin;
        rowHeight = std::max(rowHeight, h);
    }
    pictureHeight = y + rowHeight + margin;
    return tiles;
}

// Covers the image part of a tile, without the label strip, so that transparent pixels show up.
// Cells are 8 pixels wide, and min trims those at the right and bottom edges.
void checkerboard(cairo_t* cr, const Tile& tile, int imageHeight)
{
    for (int cy = 0; cy < imageHeight; cy += 8)
        for (int cx = 0; cx < tile.width; cx += 8) {
            const bool dark = ((cx + cy) / 8) % 2 == 0;
            cairo_set_source_rgb(cr, dark ? 0.42 : 0.5, dark ? 0.36 : 0.44, dark ? 0.40 : 0.48);
            cairo_rectangle(cr, tile.x + cx, tile.y + cy, std::min(8, tile.width - cx), std::min(8, imageHeight - cy));
            cairo_fill(cr);
        }
}

} // namespace

bool ContactSheet::write(const std::vector<FrameImage>& frames, const std::string& path)
{
    int pictureHeight = 0;
    const std::vector<Tile> tiles = layout(frames, pictureHeight);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pictureWidth, pictureHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.16, 0.14, 0.18);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 9);
    for (size_t i = 0; i < frames.size(); ++i) {
        const FrameImage& frame = frames[i];
        const Tile& tile = tiles[i];
        const int zoom = zoomFor(frame);
        checkerboard(cr, tile, tile.height - labelHeight);
        // The shift and zoom apply to the frame alone; the restore below brings back picture
        // coordinates for the label.
        cairo_save(cr);
        // Centres the frame in a wider tile: 20 pixels at zoom 2 take 40 of 72, so it starts 16
        // pixels in.
        cairo_translate(cr, tile.x + (tile.width - frame.width() * zoom) / 2, tile.y);
        cairo_scale(cr, zoom, zoom);
        cairo_set_source_surface(cr, frame.surface(), 0, 0);
        // The filter belongs to the current source pattern, so it has to be set after the source.
        // Nearest keeps enlarged pixels sharp.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
        cairo_move_to(cr, tile.x, tile.y + tile.height - 3);
        cairo_show_text(cr, frame.name().c_str());
    }
    cairo_destroy(cr);
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace sheet
