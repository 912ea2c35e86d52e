// labelmark: what a label of CHARS Japanese characters costs, in each kind
// of font: the first layout (glyphs rendered and uploaded), a second layout
// of the same characters in another order, and one frame drawing it.
//   labelmark CHARS FRAMES [MODE...]
// MODE: bmfont ("kana.dat"), ttf, ttf_outline, ttf_df (IPAGothic, 20 px),
// system (the device's text rendering); all of them by default, one line each.

#include "common/DirectorBench.h"

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/FontLookup.h"
#include "engine/render/CommandRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/text/BMFontConfiguration.h"
#include "engine/text/EngineAssembly.h"
#include "engine/text/GlyphStats.h"
#include "engine/text/Label.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each mode goes through the same path: parseArguments and init fill one Bench, update measures a
// mode into a Result, and draw prints that Result as a line of text. Inside update the order of
// calls matters, because each layout resets the shared GlyphStats counters and they have to be
// read before the next layout. The cold layout also has to come first, since the warm and
// second-label layouts are there to show what is left to render once the glyphs have been made.
// The window, scene and layer are set up once and shared by the modes, so a mode takes its label
// off the layer when it is done.
constexpr int FONT_SIZE = 20;
// Counted in characters: 100 characters get breaks after the 40th and the 80th, and a text of
// exactly 80 ends with a break.
constexpr int UNITS_PER_LINE = 40;
/// Kanji after the kana, enough that a long text rarely repeats itself.
constexpr int KANJI = 2000;
const char* const ALL_MODES[] = {"bmfont", "ttf", "ttf_outline", "ttf_df", "system"};

struct Bench {
    int chars = 0;
    int frames = 0;
    std::vector<std::string> modes;
    // Path of the IPAGothic file found by init; it serves both as the font of the ttf modes and as
    // the list of characters to draw from.
    std::string gothic;
    // Stays null until init has opened the window; shutdown relies on that.
    engine::Director* director = nullptr;
    engine::Layer* layer = nullptr;
};

/// One mode's measurements.
struct Result {
    int distinct = 0;
    double coldMicroseconds = 0;
    double warmMicroseconds = 0;
    double frameMicroseconds = 0;
    unsigned coldRendered = 0;
    unsigned coldLookups = 0;
    unsigned warmRendered = 0;
    // Glyphs rendered for another label with the cold text; 0 also when that label could not be
    // made.
    unsigned secondRendered = 0;
    std::size_t pages = 0;
    double drawCalls = 0;
};

double microsecondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// Encodes two or three bytes, so the code must lie from 0x80 to 0xFFFF. For example 0x3042 becomes
// E3 81 82: the top four bits, the middle six and the low six. The last byte is the same in both
// forms and is added after the branch.
std::string utf8Of(char32_t code)
{
    std::string out;
    if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
    } else {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
    }
    out += char(0x80 | (code & 0x3F));
    return out;
}

/// Hiragana, katakana and the first KANJI ideographs IPAGothic has.
std::vector<char32_t> gothicCharacters(const std::string& fontFile)
{
    std::vector<char32_t> codes;
    // The two kana ranges give 83 and 86 codes, so the list holds 169 entries before any kanji and
    // is never empty, even if the font cannot be opened.
    for (char32_t code = 0x3041; code <= 0x3093; ++code)
        codes.push_back(code);
    for (char32_t code = 0x30A1; code <= 0x30F6; ++code)
        codes.push_back(code);
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The face is opened only if the library started; a failure of either leaves just the kana.
    if (FT_Init_FreeType(&library) == 0 && FT_New_Face(library, fontFile.c_str(), 0, &face) == 0) {
        int kanji = 0;
        for (char32_t code = 0x4E00; code <= 0x9FBF && kanji < KANJI; ++code) {
            // FreeType returns index 0 for a character the font lacks, so such codes neither enter
            // the list nor count towards KANJI.
            if (FT_Get_Char_Index(face, code) != 0) {
                codes.push_back(code);
                ++kanji;
            }
        }
        FT_Done_Face(face);
    }
    if (library)
        FT_Done_FreeType(library);
    return codes;
}

/// The Japanese characters of the game's bitmap font.
std::vector<char32_t> bitmapFontCharacters()
{
    std::vector<char32_t> codes;
    // Without the configuration the list stays empty, which update reports as a missing font.
    if (engine::BMFontConfiguration* font = engine::BMFontConfiguration::getCachedConfiguration("kana.dat")) {
        for (auto code : font->getCharacterSet()) {
            if (code >= 0x3000)
                codes.push_back(static_cast<char32_t>(code));
        }
    }
    return codes;
}

/// `chars` characters taken from `codes` in turn (the same ones back to
/// front when `reversed`), a line break after every UNITS_PER_LINE.
std::string composeText(const std::vector<char32_t>& codes, int chars, bool reversed)
{
    std::string text;
    for (int i = 0; i < chars; ++i) {
        // With 3 codes and 5 characters the forward order is 0 1 2 0 1 and the reversed one 1 0 2
        // 1 0: the same characters, equally often. The modulo needs a non-empty list, which update
        // checks before calling.
        const int taken = reversed ? chars - 1 - i : i;
        text += utf8Of(codes[std::size_t(taken) % codes.size()]);
        if ((i + 1) % UNITS_PER_LINE == 0)
            text += '\n';
    }
    return text;
}

/// A new label of `mode` (autoreleased), or null.
engine::Label* makeLabel(const Bench& b, const std::string& mode)
{
    if (mode == "bmfont")
        return engine::Label::createWithBMFont("kana.dat", "");
    auto* label = new engine::Label();
    label->autorelease();
    if (mode == "system") {
        label->setSystemFontName("IPAGothic");
        label->setSystemFontSize(FONT_SIZE);
        return label;
    }
    engine::TrueTypeConfig config;
    config.fontFilePath = b.gothic;
    config.fontSize = FONT_SIZE;
    config.distanceFieldEnabled = mode == "ttf_df";
    config.outlineSize = mode == "ttf_outline" ? 1 : 0;
    // A label whose font is refused needs no delete here, as it already belongs to the autorelease
    // pool.
    return label->setTTFConfig(config) ? label : nullptr;
}

/// Lay `text` out in `label` now; the time it took.
double layOut(engine::Label* label, const std::string& text)
{
    // Reset outside the timed work, so the counters read afterwards belong to this layout alone.
    engine::GlyphStats::reset();
    return microsecondsOf([&] {
        label->setString(text);
        // Asking for the size inside the timed work counts a layout that is put off until the size
        // is needed.
        label->getContentSize();
    });
}

bool init(Bench& b)
{
    // Mode names are checked before the window opens, so a misspelt one ends the run before
    // anything is measured.
    for (const std::string& mode : b.modes) {
        bool known = false;
        for (const char* name : ALL_MODES)
            known = known || mode == name;
        if (!known) {
            std::fprintf(stderr, "unknown mode %s: bmfont, ttf, ttf_outline, ttf_df or system\n", mode.c_str());
            return false;
        }
    }
    engine::FontFileLocation location;
    // The font is required whatever the modes are, even for bmfont alone.
    if (!engine::findFontFace("IPAGothic", location)) {
        std::fprintf(stderr, "no IPAGothic: install fonts-ipafont-gothic\n");
        return false;
    }
    b.gothic = location.path;
    b.director = bench::openDirectorWindow("labelmark", 1280, 800);
    if (!b.director)
        return false;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setSearchPaths({std::string(ZV_BINARY_DIR) + "/assets/Texture"});
    files->setAssetExtension(".dat");
    files->setAssetKey(ZV_ASSET_KEY);
    if (engine::Texture2D* page = b.director->getTextureCache()->addImageFromPath("kana_0.dat"))
        page->setAliasTexParameters();
    engine::Scene* scene = engine::Scene::create();
    b.layer = engine::Layer::create();
    scene->addChild(b.layer);
    b.director->runWithScene(scene);
    // One frame with the empty layer runs here, before any measurement.
    b.director->runFrame();
    return true;
}

/// Cold, warm and second-label layouts of one mode, then FRAMES frames drawing it.
bool update(Bench& b, const std::string& mode, Result& result)
{
    const std::vector<char32_t> codes = mode == "bmfont" ? bitmapFontCharacters() : gothicCharacters(b.gothic);
    engine::Label* label = makeLabel(b, mode);
    if (codes.empty() || !label) {
        std::fprintf(stderr, "%s: no font\n", mode.c_str());
        return false;
    }
    // With 2169 codes, 5000 characters give 2169 distinct ones and 100 give 100.
    result.distinct = static_cast<int>(std::min(codes.size(), std::size_t(b.chars)));
    const std::string text = composeText(codes, b.chars, false);
    result.coldMicroseconds = layOut(label, text);
    result.coldRendered = engine::GlyphStats::getGlyphsRendered();
    result.coldLookups = engine::GlyphStats::getLookups();
    // The reversed text needs no character the cold one lacked, so glyphs rendered here are
    // repeated work.
    result.warmMicroseconds = layOut(label, composeText(codes, b.chars, true));
    result.warmRendered = engine::GlyphStats::getGlyphsRendered();
    if (engine::Label* second = makeLabel(b, mode)) {
        // This label is never added to the layer, so the measured frames draw only the first one.
        layOut(second, text);
        result.secondRendered = engine::GlyphStats::getGlyphsRendered();
    }
    // A label without a font atlas is counted as one page.
    result.pages = label->getFontAtlas() ? label->getPageBatches().size() : 1;

    // Anchor (0, 1) is the label's top left corner, placed at the top of the 800 high window.
    label->setAnchorPoint(engine::Point(0, 1));
    label->setPosition(engine::Point(0, 800));
    b.layer->addChild(label);
    // The label's first frame is left out of the timing.
    b.director->runFrame();
    unsigned long long drawCalls = 0;
    result.frameMicroseconds = microsecondsOf([&] {
                                   for (int frame = 0; frame < b.frames; ++frame) {
                                       b.director->runFrame();
                                       drawCalls += b.director->getRenderer()->getDrawCallCount();
                                   }
                               }) /
                               b.frames;
    result.drawCalls = double(drawCalls) / b.frames;
    // Otherwise the next mode's frames would draw this label too.
    label->removeFromParent();
    return true;
}

void draw(const Bench& b, const std::string& mode, const Result& r)
{
    std::printf("engine=zorvelle bench=label mode=%s chars=%d distinct=%d cold_us=%.0f warm_us=%.0f frame_us=%.0f "
                "glyphs_rendered=%u glyph_lookups=%u pages=%zu draw_calls=%.1f warm_glyphs_rendered=%u "
                "second_glyphs_rendered=%u\n",
                mode.c_str(), b.chars, r.distinct, r.coldMicroseconds, r.warmMicroseconds, r.frameMicroseconds,
                r.coldRendered, r.coldLookups, r.pages, r.drawCalls, r.warmRendered, r.secondRendered);
    std::fflush(stdout);
}

// Also called after a failed init, when there may be no director to end.
void shutdown(Bench& b)
{
    if (b.director) {
        b.director->end();
        b.director->runFrame();
    }
}

bool parseArguments(int argc, char** argv, Bench& b)
{
    if (argc >= 3) {
        b.chars = std::atoi(argv[1]);
        b.frames = std::atoi(argv[2]);
    }
    // atoi turns text that is not a number into 0, which is refused here; update can therefore
    // divide by the frame count.
    if (argc < 3 || b.chars < 1 || b.frames < 1) {
        std::fprintf(stderr, "usage: %s CHARS FRAMES [MODE...]\n", argc > 0 ? argv[0] : "labelmark");
        return false;
    }
    for (int i = 3; i < argc; ++i)
        b.modes.emplace_back(argv[i]);
    if (b.modes.empty())
        b.modes.assign(std::begin(ALL_MODES), std::end(ALL_MODES));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    engine::EngineAssembly::install();
    Bench b;
    if (!parseArguments(argc, argv, b))
        return 2;
    if (!init(b)) {
        shutdown(b);
        return 1;
    }
    int status = 0;
    // A mode that fails does not stop the ones after it, but the exit status becomes 1.
    for (const std::string& mode : b.modes) {
        Result result;
        if (update(b, mode, result))
            draw(b, mode, result);
        else
            status = 1;
    }
    shutdown(b);
    return status;
}
