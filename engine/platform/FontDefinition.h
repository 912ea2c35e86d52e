#pragma once
/// The style of a text that the platform renders into a texture: which font,
/// how big, how it sits in its box and how it is coloured.
///
/// A plain record; it copies member by member.
///
/// Usage:
/// \code
/// engine::FontDefinition definition;
/// definition.fontName = "DejaVu Sans";
/// definition.fontSize = 24;
/// definition.dimensions = engine::Size(200, 0); // wrap at 200 px, fit the height
/// \endcode

#include "engine/base/Color3B.h"
#include "engine/base/Size.h"

#include <string>

namespace engine {

struct FontShadow {
    bool enabled = false;
    Size offset;
    float blur = 0.0f;
    float opacity = 0.0f;
};

struct FontStroke {
    bool enabled = false;
    Color3B color{0, 0, 0};
    float size = 0.0f;
};

struct FontDefinition {
    /// A face name, or a font file whose name contains ".ttf"; empty for the default.
    std::string fontName;
    /// Character height in pixels; 0 keeps the default height.
    int fontSize = 0;
    /// 0 left, 1 centre, 2 right.
    int horizontalAlignment = 1;
    /// 0 top, 1 centre, 2 bottom.
    int verticalAlignment = 0;
    /// The box the text is laid out in; a zero side fits the text.
    Size dimensions;
    Color3B fillColor{255, 255, 255};
    FontShadow shadow;
    FontStroke stroke;
};

} // namespace engine
