// The interface frames: digits, the scrolling background, the cursor, the
// nine-slice window and scroll bar, the slider, the titles, marks, staff icons
// and every button in its up and down state.
#include "Canvas.h"
#include "FrameSet.h"
#include "Shapes.h"
#include "Wordmark.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

using namespace art;

namespace {

using Glyph = std::function<void(Canvas&, double cx, double cy)>;

// Each digit gets a cell of the same size, so the width of a number depends only on how many
// digits it has.
void drawDigits(FrameSet& frames)
{
    for (int digit = 0; digit <= 9; ++digit) {
        Canvas c(10, 16);
        c.text(std::to_string(digit), 5, 8.2, 15.5, palette::cream.lighter(0.5), 1.1, true, "DejaVu Sans");
        frames.add(std::to_string(digit) + ".png", c);
    }
}

// Light greys and white, so that the screens' tints (a dusky red in play, a
// teal in the menus) colour it; every motif is drawn again one tile away so
// that the edges meet.
void drawBackground(FrameSet& frames)
{
    Canvas c(64, 64);
    cairo_t* cr = c.cr();
    cairo_set_source_rgb(cr, 0.78, 0.78, 0.8);
    cairo_paint(cr);
    // Nine copies are drawn, at offsets of -64, 0 and 64 both ways, and whatever falls outside the
    // canvas is clipped. The star at the origin shows why: the copies at 0 and 64 put one quarter
    // of it in each corner, and the quarters join up when the tile repeats.
    for (int dx = -64; dx <= 64; dx += 64)
        for (int dy = -64; dy <= 64; dy += 64) {
            shapes::circle(cr, 16 + dx, 16 + dy, 7);
            shapes::circle(cr, 48 + dx, 48 + dy, 7);
            // Translucent white over the opaque grey base, so the motifs lighten the tile without
            // leaving holes in it.
            cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
            cairo_fill(cr);
            shapes::star(cr, 48 + dx, 16 + dy, 6, 2.6, 4);
            shapes::star(cr, 16 + dx, 48 + dy, 4, 1.8, 4);
            shapes::star(cr, 0 + dx, 0 + dy, 3, 1.2, 4);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
            cairo_fill(cr);
        }
    frames.add("bg.png", c);
}

void drawCursor(FrameSet& frames)
{
    // The hot spot is the top-left pixel: the game anchors the sprite there.
    Canvas c(18, 24);
    cairo_t* cr = c.cr();
    // The outline starts at the tip, one pixel in from the corner, which leaves room there for the
    // rim's stroke.
    cairo_move_to(cr, 1, 1);
    cairo_line_to(cr, 1, 18);
    cairo_line_to(cr, 5.5, 14);
    cairo_line_to(cr, 9, 22);
    cairo_line_to(cr, 12.5, 20.5);
    cairo_line_to(cr, 9, 12.8);
    cairo_line_to(cr, 15, 12.5);
    cairo_close_path(cr);
    c.fillShaded(palette::pink.lighter(0.6));
    c.outline(1.5);
    frames.add("cursor.png", c);
}

// A nine-slice frame: the corners are the outer 16 pixels, the middle stretches.
// The panel is light, so that the equipped staff's yellow tint (which halves
// the blue) reads as a highlight; the texts on it carry their own dark edge.
// NOTE: the rim is slim and the panel's corners tight, because the screens
// set their texts close to a window's edge: a quest card's high score ends
// about 6 points inside its right edge and must stand clear on the panel there.
void drawWindow(FrameSet& frames)
{
    Canvas c(48, 48);
    cairo_t* cr = c.cr();
    // The inset of 0.7 is half the width of the 1.4 stroke, so the rim just reaches the canvas
    // edge without being cut: 0.7 + 46.6 + 0.7 makes 48.
    shapes::roundedRect(cr, 0.7, 0.7, 46.6, 46.6, 6.5);
    c.fillShaded(palette::wood);
    c.outline(1.4);
    // The panel starts 1.8 pixels inside the wood's edge, and that strip is what remains visible
    // as the rim.
    shapes::roundedRect(cr, 2.5, 2.5, 43, 43, 4);
    const Rgb panel = palette::cream.lighter(0.3);
    cairo_set_source_rgba(cr, panel.r, panel.g, panel.b, 0.94);
    // The fill must keep the path, because the thin line after it strokes the same rectangle.
    cairo_fill_preserve(cr);
    c.outline(0.5, palette::wood.darker(0.35));
    frames.add("window.png", c);
}

// Track and thumb share the same canvas size and body rectangle, so they line up when one is laid
// over the other.
void drawScrollBar(FrameSet& frames)
{
    Canvas back(12, 24);
    shapes::roundedRect(back.cr(), 1.5, 1.5, 9, 21, 4.5);
    cairo_set_source_rgba(back.cr(), 0.1, 0.05, 0.1, 0.35);
    cairo_fill_preserve(back.cr());
    back.outline(1.0, palette::outline, 0.6);
    frames.add("scrollbar_back.png", back);

    Canvas thumb(12, 24);
    // The radius is half the body's width of 9, which makes both ends full half circles.
    shapes::roundedRect(thumb.cr(), 1.5, 1.5, 9, 21, 4.5);
    thumb.shape(palette::pink, 1.4);
    thumb.gloss(4.5, 7, 1.5, 4, 0.7);
    frames.add("scrollbar.png", thumb);
}

// The empty and the filled bar have identical outlines, so the filled one covers the other exactly
// when both are placed at the same point.
void drawSlider(FrameSet& frames)
{
    Canvas back(128, 14);
    shapes::roundedRect(back.cr(), 1.5, 2.5, 125, 9, 4.5);
    cairo_set_source_rgba(back.cr(), 0.2, 0.12, 0.18, 0.55);
    cairo_fill_preserve(back.cr());
    back.outline(1.4);
    frames.add("slider_back.png", back);

    Canvas bar(128, 14);
    shapes::roundedRect(bar.cr(), 1.5, 2.5, 125, 9, 4.5);
    bar.shape(palette::pink, 1.4);
    bar.gloss(64, 5, 58, 1.4, 0.6);
    frames.add("slider.png", bar);

    // The two thumbs differ only in colour; size and position stay the same, so switching between
    // them does not make the thumb jump.
    for (int pressed = 0; pressed < 2; ++pressed) {
        Canvas thumb(24, 24);
        shapes::circle(thumb.cr(), 12, 12, 9.5);
        thumb.shape(pressed ? palette::yellow : palette::cream.lighter(0.4), 1.8);
        thumb.gloss(9, 8.5, 3.5, 2.2);
        frames.add(pressed ? "thumb_down.png" : "thumb_up.png", thumb);
    }
}

void drawTitles(FrameSet& frames)
{
    Canvas name(300, 76);
    drawWordmark(name, 150, 38, 60);
    frames.add("title0.png", name);

    Canvas subtitle(240, 34);
    // The same subtitle as on the splash logo, but in pale cream with a heavier edge instead of
    // the dress colour.
    subtitle.text("- ぞるべ～る！ -", 120, 17, 24, palette::cream.lighter(0.5), 2.2);
    frames.add("title1.png", subtitle);
}

// The label size is fixed here and not fitted as labelSize does for pills, so a longer label has
// to be checked against the 53 pixel body.
void drawBadge(FrameSet& frames, const std::string& name, const std::string& label, const Rgb& colour)
{
    Canvas c(56, 24);
    shapes::roundedRect(c.cr(), 1.5, 1.5, 53, 21, 10.5);
    c.shape(colour, 1.6);
    c.gloss(28, 7, 20, 3, 0.55);
    c.text(label, 28, 12.5, 13, palette::white, 1.3, true, "DejaVu Sans");
    frames.add(name, c);
}

// Positions and sizes follow scale but the stroke width does not: at 1.1 the bolt is 24.2 pixels
// tall and its outline still 1.6.
void thunderGlyph(Canvas& c, double cx, double cy, double scale)
{
    shapes::bolt(c.cr(), cx - 3 * scale, cy - 11 * scale, cy + 11 * scale, 9 * scale, -2 * scale);
    c.shape(palette::yellow, 1.6);
}

void stormGlyph(Canvas& c, double cx, double cy, double scale)
{
    // A funnel of stacked swirls, wide at the top.
    cairo_t* cr = c.cr();
    // The bands collect in one path and are painted together after the loop. At scale 1 their half
    // widths are 10, 7.8, 5.6 and 3.4, and the alternating shift sways them left and right.
    for (int band = 0; band < 4; ++band) {
        const double y = cy - 8 * scale + band * 5.5 * scale;
        const double half = (10 - band * 2.2) * scale;
        const double shift = (band % 2 ? 1.5 : -1.5) * scale;
        shapes::roundedRect(cr, cx - half + shift, y - 2.2 * scale, 2 * half, 4.4 * scale, 2.2 * scale);
    }
    c.shape(palette::green, 1.4);
}

void fireGlyph(Canvas& c, double cx, double cy, double scale)
{
    shapes::flame(c.cr(), cx, cy + 10 * scale, 18 * scale, 22 * scale, 2 * scale);
    c.shape(palette::red.mix(palette::orange, 0.3), 1.6);
    shapes::flame(c.cr(), cx, cy + 9 * scale, 9 * scale, 11 * scale, 1 * scale);
    c.fillShaded(palette::yellow);
    // fillShaded leaves the path in place for an outline to follow. The inner flame has none, so
    // its path is dropped here; otherwise it would become part of the next shape drawn on this
    // canvas.
    cairo_new_path(c.cr());
}

void drawIcons(FrameSet& frames)
{
    // These glyphs take a scale, unlike the Glyph type used for buttons, so the table holds plain
    // function pointers.
    const struct {
        const char* name;
        void (*glyph)(Canvas&, double, double, double);
    } icons[] = {{"icon_thunder.png", thunderGlyph}, {"icon_storm.png", stormGlyph}, {"icon_fire.png", fireGlyph}};
    for (const auto& icon : icons) {
        Canvas c(32, 32);
        icon.glyph(c, 16, 16, 1.1);
        frames.add(icon.name, c);
    }
}

// --- Buttons: candy discs and pills, drawn raised (up) and pressed (down).

struct ButtonStyle {
    // The size of the whole canvas, including the 3 rows kept for the raised edge.
    int width, height;
    // A disc if true, a pill if false; it also decides how labelSize works.
    bool round;
    Rgb colour;
};

/// The radius of a pill's round ends: half the height of its body, which
/// leaves 3 pixels below for the raised edge.
double pillRadius(const ButtonStyle& style)
{
    // The 5 is those 3 rows plus a margin of 1 above and below the body: a height of 35 gives a
    // radius of 15, and 27 gives 11.
    return (style.height - 5) / 2.0;
}

void buttonBody(Canvas& c, const ButtonStyle& style, bool pressed)
{
    cairo_t* cr = c.cr();
    const double sink = pressed ? 2 : 0;
    const double w = style.width, h = style.height - 3;
    // Only lays the path of the disc or pill, moved down by dy; the caller paints it.
    auto body = [&](double dy) {
        if (style.round)
            shapes::circle(cr, w / 2, h / 2 + 1 + dy, std::min(w, h) / 2 - 1.5);
        else
            shapes::roundedRect(cr, 1.5, 1.5 + dy, w - 3, h - 2, pillRadius(style));
    };
    // The raised edge is a darker copy 3 pixels lower, painted first so that just its lower rim
    // shows beneath the face. A pressed button has no edge, and its face sinks by 2 instead.
    if (!pressed) {
        body(3);
        c.fillShaded(style.colour.darker(0.45));
        c.outline(1.8);
    }
    body(sink);
    c.fillShaded(pressed ? style.colour.darker(0.15) : style.colour);
    c.outline(1.8);
    if (!pressed)
        c.gloss(w * 0.5, h * 0.28 + 1, w * 0.3, h * 0.12, 0.55);
}

// A pill's label stays between its round ends, where the rim closes in on
// it: a label wider than the straight part is set smaller to fit.
double labelSize(Canvas& c, const ButtonStyle& style, const std::string& label)
{
    // Labels on discs have a fixed size and are not measured, so a long one is not shrunk.
    if (style.round)
        return 10.5;
    const double size = style.height > 30 ? 15 : 13;
    const double straight = style.width - pillRadius(style) * 2;
    // Text width grows in proportion to size, so one measurement is enough. On an 84 by 35 pill
    // the straight part is 54; a label 72 wide at size 15 would be set at 15 * 54 / 72 = 11.25.
    // The minimum keeps short labels from being enlarged. The label must not be empty, since its
    // width is the divisor; drawButton checks that first.
    return std::min(size, size * straight / c.textAdvance(label, size));
}

void drawButton(FrameSet& frames, const std::string& name, const ButtonStyle& style, const Glyph& glyph,
                const std::string& label)
{
    for (int pressed = 0; pressed < 2; ++pressed) {
        Canvas c(style.width, style.height);
        buttonBody(c, style, pressed);
        // Must equal the sink in buttonBody, or the glyph and label would slide against the face
        // when pressed.
        const double sink = pressed ? 2 : 0;
        // The centre of the face. On a 60 by 63 disc it is at y 31, so a glyph with a label sits
        // at 25 and the label at 44; pressed, all of them move down by 2.
        const double middle = (style.height - 3) / 2.0 + 1 + sink;
        if (glyph)
            glyph(c, style.width / 2.0, label.empty() ? middle : middle - 6);
        if (!label.empty()) {
            const double y = glyph ? middle + 13 : middle;
            c.text(label, style.width / 2.0, y, labelSize(c, style, label), palette::white, 1.4);
        }
        frames.add("btn_" + name + (pressed ? "_down.png" : "_up.png"), c);
    }
}

// The two directions are mirror images, each sweeping 1.35 pi. On a canvas with y down, rising
// angles run clockwise, so cairo_arc serves one direction and cairo_arc_negative the other.
void turnArrow(Canvas& c, double cx, double cy, bool clockwise)
{
    cairo_t* cr = c.cr();
    const double r = 11;
    const double from = clockwise ? shapes::pi * 0.9 : shapes::pi * 0.1;
    const double to = clockwise ? shapes::pi * 2.25 : -shapes::pi * 1.25;
    // The whole arrow is stroked dark first and white second. Doing the arc and the head
    // separately would leave a dark line where they join.
    for (int pass = 0; pass < 2; ++pass) {
        cairo_new_path(cr);
        if (clockwise)
            cairo_arc(cr, cx, cy, r, from, to);
        else
            cairo_arc_negative(cr, cx, cy, r, from, to);
        const double tipX = cx + r * std::cos(to), tipY = cy + r * std::sin(to);
        const double dir = clockwise ? 1 : -1;
        const double tx = -std::sin(to) * dir, ty = std::cos(to) * dir;   // along the arc
        const double nx = std::cos(to), ny = std::sin(to);                 // outward
        // The head is two strokes from a point 7 pixels beyond the arc's end, back to 6 pixels
        // outside and 6 inside the arc.
        cairo_move_to(cr, tipX + tx * 7, tipY + ty * 7);
        cairo_line_to(cr, tipX + nx * 6, tipY + ny * 6);
        cairo_move_to(cr, tipX + tx * 7, tipY + ty * 7);
        cairo_line_to(cr, tipX - nx * 6, tipY - ny * 6);
        if (pass == 0)
            c.outline(8, palette::outline);
        else
            c.outline(4.5, palette::white);
    }
}

void flagGlyph(Canvas& c, double cx, double cy)
{
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, cx - 7, cy - 10, 2.5, 19);
    c.shape(palette::wood, 1.2);
    // The cloth starts at cx - 4.5, the pole's right edge, so the two touch without a gap.
    cairo_move_to(cr, cx - 4.5, cy - 10);
    cairo_curve_to(cr, cx + 1, cy - 12, cx + 4, cy - 7, cx + 10, cy - 9);
    cairo_line_to(cr, cx + 10, cy - 1);
    cairo_curve_to(cr, cx + 4, cy + 1, cx + 1, cy - 4, cx - 4.5, cy - 2);
    cairo_close_path(cr);
    c.shape(palette::yellow, 1.4);
}

void staffGlyph(Canvas& c, double cx, double cy)
{
    cairo_t* cr = c.cr();
    cairo_move_to(cr, cx - 7, cy + 10);
    cairo_line_to(cr, cx + 3, cy - 4);
    c.outline(4.5);
    cairo_move_to(cr, cx - 7, cy + 10);
    cairo_line_to(cr, cx + 3, cy - 4);
    c.outline(2.2, palette::wood.lighter(0.2));
    // The star is drawn last and covers the upper end of the stick.
    shapes::star(cr, cx + 5, cy - 6, 7, 3, 5);
    c.shape(palette::yellow, 1.4);
}

void gearGlyph(Canvas& c, double cx, double cy)
{
    shapes::star(c.cr(), cx, cy, 10.5, 7.5, 8);
    // Starts a separate subpath, so that no line joins the star to the hole.
    cairo_new_sub_path(c.cr());
    // Drawn with falling angles because, under cairo's default winding rule, an inner circle stays
    // unfilled only if it runs against the outline around it.
    cairo_arc_negative(c.cr(), cx, cy, 3.5, 0, -2 * shapes::pi);
    c.shape(palette::silver, 1.5);
}

void homeGlyph(Canvas& c, double cx, double cy)
{
    cairo_t* cr = c.cr();
    cairo_move_to(cr, cx, cy - 10);
    cairo_line_to(cr, cx + 10, cy - 1);
    cairo_line_to(cr, cx + 7, cy - 1);
    cairo_line_to(cr, cx + 7, cy + 9);
    cairo_line_to(cr, cx - 7, cy + 9);
    cairo_line_to(cr, cx - 7, cy - 1);
    cairo_line_to(cr, cx - 10, cy - 1);
    cairo_close_path(cr);
    c.shape(palette::cream, 1.5);
    // The door's lower edge meets the bottom of the wall, at cy + 9.
    shapes::roundedRect(cr, cx - 2.5, cy + 2, 5, 7, 1.5);
    c.shape(palette::wood, 1.0);
}

void powerGlyph(Canvas& c, double cx, double cy)
{
    cairo_t* cr = c.cr();
    for (int pass = 0; pass < 2; ++pass) {
        cairo_new_path(cr);
        // The arc leaves a gap of 0.4 pi centred on the top, and the upright bar passes through
        // it. The move that follows begins a new subpath, so ring and bar stay unconnected.
        cairo_arc(cr, cx, cy + 1, 8, -shapes::pi * 0.3, shapes::pi * 1.3);
        cairo_move_to(cr, cx, cy - 10);
        cairo_line_to(cr, cx, cy - 1);
        c.outline(pass == 0 ? 6.5 : 3.2, pass == 0 ? palette::outline : palette::white);
    }
}

void drawButtons(FrameSet& frames)
{
    // The 3 extra pixels of height are the raised edge; without them the body is 56 by 56, so the
    // disc fills it evenly.
    const ButtonStyle turn{56, 59, true, palette::blue.lighter(0.15)};
    // The lambda fixes the direction so that turnArrow fits the Glyph signature. With an empty
    // label the arrow sits in the middle of the face.
    drawButton(frames, "left", turn, [](Canvas& c, double x, double y) { turnArrow(c, x, y, false); }, "");
    drawButton(frames, "right", turn, [](Canvas& c, double x, double y) { turnArrow(c, x, y, true); }, "");

    const ButtonStyle menu{60, 63, true, palette::pink};
    drawButton(frames, "quest", menu, flagGlyph, "クエスト");
    drawButton(frames, "equip", {60, 63, true, palette::purple.lighter(0.15)}, staffGlyph, "そうび");
    drawButton(frames, "config", {60, 63, true, palette::green}, gearGlyph, "せってい");
    drawButton(frames, "top", {56, 59, true, palette::orange}, homeGlyph, "タイトル");
    drawButton(frames, "end", {56, 59, true, palette::red}, powerGlyph, "おわる");

    // A null glyph makes an empty std::function, which drawButton tests, so the label of a pill is
    // centred on its face.
    drawButton(frames, "ok", {84, 35, false, palette::green}, nullptr, "OK");
    drawButton(frames, "cancel", {84, 35, false, palette::red}, nullptr, "キャンセル");
    drawButton(frames, "dump", {60, 27, false, palette::charcoal.lighter(0.2)}, nullptr, "すてる");
}

void drawUi(FrameSet& frames)
{
    drawDigits(frames);
    drawBackground(frames);
    drawCursor(frames);
    drawWindow(frames);
    drawScrollBar(frames);
    drawSlider(frames);
    drawTitles(frames);
    drawBadge(frames, "mark_clear.png", "CLEAR", palette::gold.darker(0.05));
    drawBadge(frames, "mark_new.png", "NEW", palette::red);
    drawIcons(frames);
    drawButtons(frames);
}

} // namespace

int main(int argc, char** argv)
{
    return runArtProgram(argc, argv, "ui", drawUi);
}
