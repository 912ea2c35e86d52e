#pragma once
/// What a label asks of a FreeType font: the file, the size and the effects
/// that change how its glyphs are rendered.

#include "engine/text/Font.h"

#include <string>

namespace engine {

struct TrueTypeConfig {
    std::string fontFilePath;
    /// Pixels (points × the content scale factor when rendered).
    int fontSize = 12;
    Font::GlyphCollection glyphs = Font::GlyphCollection::DYNAMIC;
    /// UTF-8 characters to prepare in advance, or null; must outlive the config.
    const char* customGlyphs = nullptr;
    bool distanceFieldEnabled = false;
    /// Pixels; above 0 means outlined glyphs (and no distance field).
    int outlineSize = 0;
};

} // namespace engine
