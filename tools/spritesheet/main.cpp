// Packs the art programs' frames into one sheet image and its property list,
// and draws the review contact sheet.
//   zv_spritesheet SHEET_PNG PLIST TEXTURE_NAME PREVIEW_PNG LIST...
// TEXTURE_NAME is the name the property list gives the sheet image in the game.
#include "ContactSheet.h"
#include "FrameImage.h"
#include "PlistWriter.h"
#include "ShelfPacker.h"

#include <cairo.h>
#include <cstdio>
#include <fontconfig/fontconfig.h>
#include <fstream>
#include <string>
#include <vector>

using namespace sheet;

namespace {

constexpr int sheetWidth = 1024;
// Two free pixels around each frame; the inner one repeats the frame's edge,
// so linear filtering and tiling never pull in a neighbour or transparency.
constexpr int padding = 2;

struct Arguments {
    std::string sheetPath, plistPath, textureName, previewPath;
    std::vector<std::string> lists;
};

bool parse(int argc, char** argv, Arguments& args)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: zv_spritesheet SHEET_PNG PLIST TEXTURE_NAME PREVIEW_PNG LIST...\n");
        return false;
    }
    args = {argv[1], argv[2], argv[3], argv[4], std::vector<std::string>(argv + 5, argv + argc)};
    return true;
}

bool place(const std::vector<FrameImage>& frames, std::vector<FrameRect>& rects, int& sheetHeight)
{
    std::vector<int> widths, heights;
    for (const FrameImage& frame : frames) {
        widths.push_back(frame.width());
        heights.push_back(frame.height());
    }
    ShelfPacker packer(sheetWidth, padding);
    std::vector<Placement> placements;
    if (!packer.pack(widths, heights, placements)) {
        std::fprintf(stderr, "a frame is wider than the sheet (%d pixels)\n", sheetWidth);
        return false;
    }
    for (size_t i = 0; i < frames.size(); ++i)
        rects.push_back({frames[i].name(), placements[i].x, placements[i].y, widths[i], heights[i]});
    sheetHeight = packer.sheetHeight();
    return true;
}

bool drawSheet(const std::vector<FrameImage>& frames, const std::vector<FrameRect>& rects, int sheetHeight,
               const std::string& path)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sheetWidth, sheetHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (size_t i = 0; i < frames.size(); ++i) {
        const FrameRect& r = rects[i];
        cairo_set_source_surface(cr, frames[i].surface(), r.x, r.y);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_rectangle(cr, r.x - 1, r.y - 1, r.width + 2, r.height + 2);
        cairo_fill(cr);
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

bool writeText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Arguments args;
    if (!parse(argc, argv, args))
        return 2;

    std::vector<FrameImage> frames;
    if (!FrameImage::loadLists(args.lists, frames))
        return 1;
    std::vector<FrameRect> rects;
    int sheetHeight = 0;
    if (!place(frames, rects, sheetHeight))
        return 1;

    const bool written = drawSheet(frames, rects, sheetHeight, args.sheetPath)
        && writeText(args.plistPath, PlistWriter::write(rects, args.textureName, sheetWidth, sheetHeight))
        && ContactSheet::write(frames, args.previewPath);
    const size_t frameCount = frames.size();
    frames.clear();
    // The labels fill Cairo's and fontconfig's caches; let them go before the
    // leak checker looks.
    cairo_debug_reset_static_data();
    FcFini();
    if (!written)
        return 1;
    std::printf("sprite sheet: %zu frames on %d x %d -> %s, %s; preview %s\n", frameCount, sheetWidth,
                sheetHeight, args.sheetPath.c_str(), args.plistPath.c_str(), args.previewPath.c_str());
    return 0;
}
