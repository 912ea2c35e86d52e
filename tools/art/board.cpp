// The board's frames: the stencil block, the two cell backgrounds, the ten
// piece kinds, the two special gems, seals, ice and the net. All 32 × 32, the
// board's grid.
#include "Canvas.h"
#include "FrameSet.h"
#include "Shapes.h"

#include <cmath>
#include <utility>
#include <string>

using namespace art;

namespace {

constexpr int cellSize = 32;
constexpr double outlineWidth = 1.8;

void drawBlock(FrameSet& frames)
{
    Canvas c(cellSize, cellSize);
    cairo_set_source_rgb(c.cr(), 1, 1, 1);
    cairo_paint(c.cr());
    frames.add("block.png", c);
}

void drawCell(FrameSet& frames, int index)
{
    // The two cells alternate like a checkerboard; both stay a little
    // see-through so the scrolling background shows through the board.
    Canvas c(cellSize, cellSize);
    const Rgb base = index == 0 ? palette::cream : palette::creamShade.lighter(0.35);
    cairo_rectangle(c.cr(), 0, 0, cellSize, cellSize);
    cairo_set_source_rgba(c.cr(), base.r, base.g, base.b, 0.86);
    cairo_fill(c.cr());
    shapes::roundedRect(c.cr(), 2.5, 2.5, cellSize - 5, cellSize - 5, 5);
    const Rgb inset = base.darker(0.06);
    cairo_set_source_rgba(c.cr(), inset.r, inset.g, inset.b, 0.9);
    cairo_fill(c.cr());
    frames.add("cell" + std::to_string(index) + ".png", c);
}

void drawFace(Canvas& c, double cx, double cy, double scale)
{
    cairo_t* cr = c.cr();
    for (int side = -1; side <= 1; side += 2) {
        shapes::ellipse(cr, cx + side * 3.6 * scale, cy, 1.5 * scale, 2.0 * scale);
        cairo_set_source_rgb(cr, palette::outline.r, palette::outline.g, palette::outline.b);
        cairo_fill(cr);
        shapes::circle(cr, cx + side * 3.6 * scale + 0.5 * scale, cy - 0.8 * scale, 0.6 * scale);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    }
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy + 1.6 * scale, 1.8 * scale, 0.15 * shapes::pi, 0.85 * shapes::pi);
    c.outline(1.0 * scale);
}

struct Piece {
    Rgb colour;
    void (*path)(cairo_t*);
    double faceY;      // where the face sits; the shapes differ in their centre of mass
    double glossX, glossY;
};

// Ten silhouettes that stay apart even for a player who cannot tell the
// colours apart: heart, ball, star, triangle, diamond, flower, drop, cube,
// hexagon, moon.
const Piece pieces[] = {
    {palette::red, [](cairo_t* cr) { shapes::heart(cr, 16, 16.5, 13); }, 16, 10, 9},
    {palette::orange, [](cairo_t* cr) { shapes::circle(cr, 16, 16, 13); }, 17, 11, 9},
    {palette::yellow, [](cairo_t* cr) { shapes::softStar(cr, 16, 17, 15.5, 8, 5); }, 18, 13, 10},
    {palette::green, [](cairo_t* cr) { shapes::polygon(cr, 16, 19.5, 17, 3); }, 21, 13, 14},
    {palette::blue, [](cairo_t* cr) { shapes::polygon(cr, 16, 16, 14.5, 4); }, 16, 12, 11},
    {palette::pink, [](cairo_t* cr) { shapes::flower(cr, 16, 16, 14.5, 5, 5.5); }, 16, 11, 9},
    {palette::cyan, [](cairo_t* cr) { shapes::drop(cr, 16, 17, 13.5); }, 21, 12, 15},
    {palette::silver, [](cairo_t* cr) { shapes::roundedRect(cr, 4, 4, 24, 24, 6); }, 17, 10, 9},
    {palette::charcoal, [](cairo_t* cr) { shapes::polygon(cr, 16, 16, 14, 6, shapes::pi / 6); }, 17, 11, 9},
    {palette::purple, [](cairo_t* cr) { shapes::crescent(cr, 16, 16, 13.5); }, 16, 8, 11},
};

void drawPieces(FrameSet& frames)
{
    int kind = 0;
    for (const Piece& piece : pieces) {
        Canvas c(cellSize, cellSize);
        piece.path(c.cr());
        c.shape(piece.colour, outlineWidth);
        c.gloss(piece.glossX, piece.glossY, 4.0, 2.6);
        const double faceX = kind == 9 ? 10.5 : 16;
        drawFace(c, faceX, piece.faceY, kind == 9 ? 0.75 : 1.0);
        frames.add("gummle" + std::to_string(kind) + ".png", c);
        ++kind;
    }
}

// A cut gem seen from above: an octagon with a table facet in its middle.
// Drawn in whites and pale greys, since the game tints it by its power.
void gemFacets(Canvas& c, double radius)
{
    cairo_t* cr = c.cr();
    const double table = radius * 0.52;
    shapes::polygon(cr, 16, 16, radius, 8, shapes::pi / 8);
    c.fillShaded(rgb8(232, 236, 244));
    c.outline(outlineWidth);
    for (int k = 0; k < 8; ++k) {
        const double a0 = -shapes::pi / 2 + shapes::pi / 8 + k * shapes::pi / 4;
        const double a1 = a0 + shapes::pi / 4;
        cairo_move_to(cr, 16 + radius * std::cos(a0), 16 + radius * std::sin(a0));
        cairo_line_to(cr, 16 + radius * std::cos(a1), 16 + radius * std::sin(a1));
        cairo_line_to(cr, 16 + table * std::cos(a1), 16 + table * std::sin(a1));
        cairo_line_to(cr, 16 + table * std::cos(a0), 16 + table * std::sin(a0));
        cairo_close_path(cr);
        const double shade = 0.55 + 0.45 * (0.5 + 0.5 * std::cos(a0 + shapes::pi * 0.75));
        cairo_set_source_rgba(cr, shade, shade, shade * 1.02, 1);
        cairo_fill_preserve(cr);
        c.outline(0.6, palette::outline, 0.35);
    }
    shapes::polygon(cr, 16, 16, table, 8, shapes::pi / 8);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    c.outline(0.6, palette::outline, 0.35);
    c.gloss(12.5, 11.5, radius * 0.3, radius * 0.18, 0.9);
}

void drawGems(FrameSet& frames)
{
    Canvas small(cellSize, cellSize);
    gemFacets(small, 11.5);
    frames.add("gem0.png", small);

    // The large one fills the cell, wears a light halo and two glints.
    Canvas large(cellSize, cellSize);
    large.glow(16, 16, 16, palette::white, 0.9);
    gemFacets(large, 14.5);
    for (const auto& glint : {std::pair<double, double>{25, 6}, {6.5, 25}}) {
        shapes::star(large.cr(), glint.first, glint.second, 5, 1.2, 4);
        large.fillShaded(palette::white);
        large.outline(0.7, palette::outline, 0.6);
    }
    frames.add("gem1.png", large);
}

// A seal is a magic plate under the piece. Its colour fills the edges and
// corners of the cell, the parts that show around any piece, and a pale glow
// in its middle keeps the piece's outline clear of it. The full seal is
// crimson with a gold circle and a sparkle in each corner; the weak one has
// turned amber, its circle broken and its plate cracked: the two read apart
// by colour and by shape, and both stand out from a plain cell.
struct SealLook {
    Rgb plate;
    Rgb trim;
    double glow;   // how pale the middle is
    bool broken;
};

void sealCircle(Canvas& c, const SealLook& look)
{
    cairo_t* cr = c.cr();
    if (look.broken) {
        const double dashes[] = {6.0, 4.0};
        cairo_set_dash(cr, dashes, 2, 1.5);
    }
    shapes::circle(cr, 16, 16, 13.2);
    c.outline(1.8, look.trim);
    cairo_set_dash(cr, nullptr, 0, 0);
}

void sealCorners(Canvas& c, const SealLook& look)
{
    cairo_t* cr = c.cr();
    if (!look.broken) {
        for (const auto& sparkle : {std::pair<double, double>{4.5, 4.5}, {27.5, 4.5}, {4.5, 27.5}, {27.5, 27.5}}) {
            shapes::star(cr, sparkle.first, sparkle.second, 3.4, 1.3, 4);
            c.fillShaded(palette::cream);
        }
        return;
    }
    // Cracks run in from two corners.
    shapes::polyline(cr, {{1.5, 6}, {5, 7.5}, {6.5, 12}});
    shapes::polyline(cr, {{30.5, 25}, {26.5, 24.5}, {24.5, 29}});
    c.outline(1.6, look.plate.darker(0.5));
}

void drawSeal(FrameSet& frames, const std::string& name, const SealLook& look)
{
    Canvas c(cellSize, cellSize);
    cairo_t* cr = c.cr();
    shapes::roundedRect(cr, 0.8, 0.8, 30.4, 30.4, 5);
    c.fillShaded(look.plate, 0.92);
    c.outline(1.4, look.plate.darker(0.45));
    c.glow(16, 16, 12.5, palette::cream, look.glow);
    sealCircle(c, look);
    sealCorners(c, look);
    frames.add(name, c);
}

void drawIce(FrameSet& frames)
{
    Canvas c(cellSize, cellSize);
    cairo_t* cr = c.cr();
    shapes::roundedRect(cr, 1.5, 1.5, 29, 29, 5);
    c.fillShaded(palette::ice, 0.9);
    c.outline(1.6, palette::blue.darker(0.35));
    shapes::roundedRect(cr, 4.5, 4.5, 23, 23, 3);
    c.outline(1.2, palette::white, 0.7);
    // Cracks and a frosty shine.
    shapes::polyline(cr, {{20, 5}, {17, 12}, {22, 16}, {18, 26}});
    shapes::polyline(cr, {{17, 12}, {10, 15}});
    c.outline(0.9, palette::white, 0.9);
    shapes::polyline(cr, {{6, 13}, {13, 6}});
    shapes::polyline(cr, {{6, 18}, {9, 15}});
    c.outline(2.2, palette::white, 0.85);
    frames.add("ice.png", c);
}

void drawNet(FrameSet& frames)
{
    Canvas c(cellSize, cellSize);
    cairo_t* cr = c.cr();
    // Diagonal ropes, a dark pass under a light one, so the net reads over
    // any piece colour while most of the piece still shows.
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = -1; k <= 1; ++k) {
            const double o = k * 16.0;
            cairo_move_to(cr, o, 0);
            cairo_line_to(cr, o + 32, 32);
            cairo_move_to(cr, o + 32, 0);
            cairo_line_to(cr, o, 32);
        }
        if (pass == 0)
            c.outline(3.2, palette::outline, 0.85);
        else
            c.outline(1.5, palette::creamShade.lighter(0.3));
    }
    // Knots where the ropes cross.
    for (const auto& knot : {std::pair<double, double>{16, 16}, {8, 8}, {24, 24}, {8, 24}, {24, 8}}) {
        shapes::circle(cr, knot.first, knot.second, 2.2);
        c.fillShaded(palette::wood.lighter(0.2));
        c.outline(0.8);
    }
    shapes::roundedRect(cr, 1, 1, 30, 30, 4);
    c.outline(2.0, palette::wood.darker(0.2));
    frames.add("net.png", c);
}

void drawBoard(FrameSet& frames)
{
    drawBlock(frames);
    drawCell(frames, 0);
    drawCell(frames, 1);
    drawPieces(frames);
    drawGems(frames);
    drawSeal(frames, "seal0.png", {palette::crimson, palette::gold, 0.25, false});
    drawSeal(frames, "seal1.png", {palette::amber, palette::cream, 0.6, true});
    drawIce(frames);
    drawNet(frames);
}

} // namespace

int main(int argc, char** argv)
{
    return runArtProgram(argc, argv, "board", drawBoard);
}
