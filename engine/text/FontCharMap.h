#pragma once
/// A character map: a grid of equally sized cells cut from one image, the
/// first cell showing the start character and every next cell (row by row
/// from the top) the next code.
///
/// Ownership: the texture belongs to the texture cache (or, for
/// `createWithTexture`, to the caller) and must outlive the font and its
/// atlas, which retains it as its page. Main thread only.
///
/// Usage:
/// \code
/// FontCharMap* digits = FontCharMap::createWithFile("digits.png", 16, 16, '0'); // autoreleased
/// FontAtlas* atlas = digits->createFontAtlas();                                 // the caller's reference
/// \endcode

#include "engine/text/Font.h"

#include <string>

namespace engine {

class Texture2D;

class FontCharMap : public Font {
public:
    /// The map a property list describes ("textureFilename" beside the list,
    /// "itemWidth" and "itemHeight" in pixels, "firstChar"). Autoreleased;
    /// null (logged) when the image cannot be loaded or the cells have no size.
    static FontCharMap* createWithPlist(const std::string& plistFile);

    /// The map of image `charMapFile` with cells of `itemWidth` × `itemHeight`
    /// points. Autoreleased; null (logged) when the image cannot be loaded or
    /// a cell size is not above 0.
    static FontCharMap* createWithFile(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);

    /// The map of `texture`, as `createWithFile`; null (logged) for a null
    /// texture or a cell size not above 0.
    static FontCharMap* createWithTexture(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);

    /// An atlas with one letter per whole cell of the texture and the texture
    /// as page 0.
    [[nodiscard]] FontAtlas* createFontAtlas() override;

    /// All zeros: a grid has no kerning. Null for null or empty text.
    std::unique_ptr<int[]> getHorizontalKerningForTextUTF16(const char16_t* text, int& outNumLetters) const override;

    Texture2D* getTexture() const { return _texture; }
    int getStartCharacter() const { return _startCharacter; }
    int getItemWidth() const { return _itemWidth; }
    int getItemHeight() const { return _itemHeight; }

private:
    FontCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharacter);

    Texture2D* _texture;
    int _startCharacter;
    int _itemWidth;
    int _itemHeight;
};

} // namespace engine
