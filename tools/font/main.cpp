// Makes the game's bitmap font: every character that a text of the game can
// show, rendered with FreeType onto one page, described in the text form of
// the BMFont format.
//   zv_fontgen --font FILE --size PIXELS --page PAGE_NAME --description OUT --image OUT
//              [--utf8 TEXT_FILE]... [--cp932 CPP_SOURCE]...
// UTF-8 files count with all their characters; C++ sources with the code page
// 932 string literals they hold. A character the font lacks fails the build.
#include "GlyphOutline.h"
#include "GlyphPage.h"
#include "GlyphRenderer.h"
#include "TextCollector.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Empty pixels around each glyph on the page.
constexpr int SPACING = 2;
// The dark edge around every letter: about a tenth of the size keeps the
// half-size texts open and the double-size ones bold. Its colour is the
// sprites' outline plum, so that texts and art read as one game.
constexpr double OUTLINE_RADIUS = 2.0;
constexpr unsigned char OUTLINE_COLOUR[3] = {58, 30, 48};

struct Options {
    std::string font, page, description, image;
    int size = 0;
    std::vector<std::string> utf8Files, cp932Sources;
};

bool parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i], value = argv[i + 1];
        if (key == "--font")
            options.font = value;
        else if (key == "--size")
            options.size = std::atoi(value.c_str());
        else if (key == "--page")
            options.page = value;
        else if (key == "--description")
            options.description = value;
        else if (key == "--image")
            options.image = value;
        else if (key == "--utf8")
            options.utf8Files.push_back(value);
        else if (key == "--cp932")
            options.cp932Sources.push_back(value);
        else
            return false;
    }
    return argc % 2 == 1 && !options.font.empty() && options.size > 0 && !options.page.empty()
        && !options.description.empty() && !options.image.empty();
}

// Printable ASCII, the tab and the wave dash are always there; the rest comes from the texts.
bool collectCharacters(const Options& options, TextCollector& texts)
{
    std::string always = "\t\xEF\xBD\x9E"; // the tab and U+FF5E
    for (char c = ' '; c <= '~'; ++c)
        always += c;
    bool ok = texts.addUtf8Text(always, "(always)");
    for (const std::string& path : options.utf8Files)
        ok = ok && texts.addUtf8File(path);
    for (const std::string& path : options.cp932Sources)
        ok = ok && texts.addCp932Source(path);
    if (!ok)
        std::fprintf(stderr, "%s\n", texts.error().c_str());
    return ok;
}

std::string utf8(char32_t code)
{
    std::string text;
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
    return text;
}

bool checkCoverage(const TextCollector& texts, const GlyphRenderer& renderer)
{
    bool complete = true;
    for (const auto& [code, where] : texts.characters()) {
        if (code != '\t' && !renderer.hasGlyph(code)) {
            std::fprintf(stderr, "%s: the font has no glyph for U+%04X \"%s\"\n", where.c_str(),
                         static_cast<unsigned>(code), utf8(code).c_str());
            complete = false;
        }
    }
    return complete;
}

bool renderGlyphs(const TextCollector& texts, const GlyphRenderer& renderer, std::vector<Glyph>& glyphs)
{
    const GlyphOutline outline(OUTLINE_RADIUS);
    Glyph fullWidthSpace;
    if (!renderer.render(U'\u3000', fullWidthSpace))
        return false;
    for (const auto& [code, where] : texts.characters()) {
        Glyph glyph;
        if (code == '\t') {
            // One full-width step, so that the staff detail lines that use a
            // tab line up with those padded with full-width spaces.
            glyph.code = code;
            glyph.xAdvance = fullWidthSpace.xAdvance;
        } else if (!renderer.render(code, glyph)) {
            std::fprintf(stderr, "%s: cannot render U+%04X\n", where.c_str(), static_cast<unsigned>(code));
            return false;
        }
        outline.addTo(glyph);
        glyphs.push_back(glyph);
    }
    return true;
}

// Tallest first packs the rows tightly; the description then lists by code.
bool packGlyphs(std::vector<Glyph>& glyphs, GlyphPage& page)
{
    std::stable_sort(glyphs.begin(), glyphs.end(), [](const Glyph& a, const Glyph& b) { return a.height > b.height; });
    bool packed = page.pack(glyphs, SPACING);
    std::sort(glyphs.begin(), glyphs.end(), [](const Glyph& a, const Glyph& b) { return a.code < b.code; });
    return packed;
}

bool writeDescription(const Options& options, const GlyphRenderer& renderer, const GlyphPage& page,
                      const std::vector<Glyph>& glyphs)
{
    std::ofstream out(options.description, std::ios::binary | std::ios::trunc);
    char line[256];
    std::snprintf(line, sizeof line,
                  "info face=\"IPAGothic\" size=%d bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
                  "padding=0,0,0,0 spacing=%d,%d outline=%d\n",
                  options.size, SPACING, SPACING, GlyphOutline(OUTLINE_RADIUS).margin());
    out << line;
    std::snprintf(line, sizeof line, "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0\n",
                  renderer.lineHeight(), renderer.baseline(), page.width(), page.height());
    out << line << "page id=0 file=\"" << options.page << "\"\n" << "chars count=" << glyphs.size() << "\n";
    for (const Glyph& glyph : glyphs) {
        std::snprintf(line, sizeof line,
                      "char id=%u x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15\n",
                      static_cast<unsigned>(glyph.code), glyph.pageX, glyph.pageY, glyph.width, glyph.height,
                      glyph.xOffset, glyph.yOffset, glyph.xAdvance);
        out << line;
    }
    std::vector<std::string> kernings;
    for (const Glyph& first : glyphs) {
        for (const Glyph& second : glyphs) {
            int amount = renderer.kerning(first.code, second.code);
            if (amount != 0) {
                std::snprintf(line, sizeof line, "kerning first=%u second=%u amount=%d\n",
                              static_cast<unsigned>(first.code), static_cast<unsigned>(second.code), amount);
                kernings.push_back(line);
            }
        }
    }
    out << "kernings count=" << kernings.size() << "\n";
    for (const std::string& kerning : kernings)
        out << kerning;
    if (!out.flush()) {
        std::fprintf(stderr, "cannot write %s\n", options.description.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: zv_fontgen --font FILE --size PIXELS --page PAGE_NAME --description OUT "
                             "--image OUT [--utf8 FILE]... [--cp932 FILE]...\n");
        return 2;
    }
    TextCollector texts;
    GlyphRenderer renderer;
    if (!collectCharacters(options, texts) || !renderer.open(options.font, options.size)
        || !checkCoverage(texts, renderer))
        return 1;

    std::vector<Glyph> glyphs;
    GlyphPage page;
    if (!renderGlyphs(texts, renderer, glyphs) || !packGlyphs(glyphs, page) || !writeDescription(options, renderer, page, glyphs)
        || !page.writePng(glyphs, OUTLINE_COLOUR, options.image))
        return 1;

    std::printf("font: %zu characters at %d px, line height %d, page %d x %d -> %s, %s\n", glyphs.size(),
                options.size, renderer.lineHeight(), page.width(), page.height(), options.description.c_str(),
                options.image.c_str());
    return 0;
}
