#pragma once
/// The process-wide table of font atlases, so that every label of one font
/// (file, size, collection, effects) draws from one atlas.
///
/// The table holds no reference of its own: each successful get hands the
/// caller one reference, which goes back through `releaseFontAtlas`; the
/// entry goes with the last one. An atlas released directly instead removes
/// its own entry when it is destroyed, so the table never points at a freed
/// atlas. Main thread only.
///
/// Usage:
/// \code
/// FontAtlas* atlas = GlyphAtlasRegistry::getFNTAtlas("kana.dat"); // one reference for the caller
/// ...
/// GlyphAtlasRegistry::releaseFontAtlas(atlas);                   // gives it back
/// \endcode

#include "engine/base/Point.h"
#include "engine/text/Font.h"
#include "engine/text/TrueTypeConfig.h"

#include <string>

namespace engine {

class FontAtlas;
class Texture2D;

class GlyphAtlasRegistry {
public:
    GlyphAtlasRegistry() = delete;

    /// The table name of an atlas: the file, the collection's tag
    /// ("_DYNAMIC_", "_NEHE_", "_ASCII_", "_CUSTOM_"), "df" for a distance
    /// field, then the size.
    static std::string composeAtlasKey(const std::string& fontFileName, int size, Font::GlyphCollection glyphs,
                                       bool useDistanceField);

    /// Distance-field atlases render at this size (in points) and are scaled by the label.
    static constexpr int DISTANCE_FIELD_FONT_SIZE = 50;

    /// The atlas of a FreeType font. A distance field is used only without
    /// an outline, at DISTANCE_FIELD_FONT_SIZE; sizes are in points (× the
    /// content scale factor for rendering). Requests that differ only in
    /// glyph collection share an atlas. Null when the font cannot be opened.
    static FontAtlas* getTTFAtlas(const TrueTypeConfig& config);

    /// The atlas of bitmap-font description `fontFileName` with its
    /// characters moved by `imageOffset` (pixels); null when the font or its
    /// atlas cannot be made.
    static FontAtlas* getFNTAtlas(const std::string& fontFileName, const Point& imageOffset = Point());

    /// The atlas of the character map a property list describes; null on failure.
    static FontAtlas* getCharMapAtlasWithPlist(const std::string& plistFile);

    /// The atlas of character-map image `charMapFile`; null on failure.
    static FontAtlas* getCharMapAtlasWithFile(const std::string& charMapFile, int itemWidth, int itemHeight,
                                              int startCharMap);

    /// The atlas of the character map in `texture` (which must outlive it); null on failure.
    static FontAtlas* getCharMapAtlasWithTexture(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);

    /// Give back a reference from a get: false (nothing released) for null or
    /// an atlas the table does not hold. The entry goes when this is the last
    /// reference.
    static bool releaseFontAtlas(FontAtlas* atlas);

    /// Drop the entry of `atlas`, if any, without releasing it: called by
    /// the atlas's destructor.
    static void forgetAtlas(const FontAtlas* atlas);
};

} // namespace engine
