/*
 * Turns an image of equally sized cells into a font. The property list and image file creators
 * load a texture through the texture cache and both end in createWithTexture, where cell sizes are
 * checked before a font exists. The atlas is built later, on demand, by walking the grid and
 * giving consecutive codes to consecutive cells. Cell sizes and texture positions are in points,
 * while a letter's advance is scaled to pixels.
 */
#include "engine/text/FontCharMap.h"

#include "engine/base/Fail.h"
#include "engine/base/Value.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/text/FontAtlas.h"

namespace engine {
namespace {

// A missing key reads as 0. For a cell size that ends in createWithTexture refusing the font; for
// the first character it starts the map at code 0.
int intValue(const ValueMap& dictionary, const char* key)
{
    auto found = dictionary.find(key);
    return found == dictionary.end() ? 0 : found->second.toInt();
}

std::string stringValue(const ValueMap& dictionary, const char* key)
{
    auto found = dictionary.find(key);
    return found == dictionary.end() ? std::string() : found->second.toString();
}

Texture2D* loadImage(const std::string& file)
{
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImageFromPath(file);
    if (!texture)
        ENGINE_FAIL(nullptr, "image \"%s\" cannot be loaded", file.c_str());
    return texture;
}

} // namespace

FontCharMap* FontCharMap::createWithPlist(const std::string& plistFile)
{
    FileUtils* files = FileUtils::getInstance();
    if (!files)
        return nullptr;
    const std::string fullPath = files->resolvePath(plistFile);
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the folder is empty.
    // With "fonts/a.plist" it is "fonts/", slash included.
    const std::string folder = fullPath.substr(0, fullPath.find_last_of('/') + 1);
    const ValueMap dictionary = files->readDictionaryFromFile(fullPath);
    if (dictionary.empty())
        ENGINE_FAIL(nullptr, "property list \"%s\" cannot be read", plistFile.c_str());
    Texture2D* texture = loadImage(folder + stringValue(dictionary, "textureFilename"));
    if (!texture)
        return nullptr;
    // The list gives pixels; cells are kept in points, whole ones.
    const float scale = Director::getInstance()->getContentScaleFactor();
    // The cast cuts the fraction: 33 pixels at scale 2 become 16 points, and 1 pixel becomes 0,
    // which createWithTexture refuses.
    const int width = static_cast<int>(static_cast<float>(intValue(dictionary, "itemWidth")) / scale);
    const int height = static_cast<int>(static_cast<float>(intValue(dictionary, "itemHeight")) / scale);
    return createWithTexture(texture, width, height, intValue(dictionary, "firstChar"));
}

FontCharMap* FontCharMap::createWithFile(const std::string& charMapFile, int itemWidth, int itemHeight,
                                         int startCharMap)
{
    Texture2D* texture = loadImage(charMapFile);
    return texture ? createWithTexture(texture, itemWidth, itemHeight, startCharMap) : nullptr;
}

FontCharMap* FontCharMap::createWithTexture(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
{
    if (!texture)
        ENGINE_FAIL(nullptr, "no texture");
    // A cell without size would divide the grid by zero or walk it backwards.
    if (itemWidth <= 0 || itemHeight <= 0)
        ENGINE_FAIL(nullptr, "cell size %d x %d refused", itemWidth, itemHeight);
    auto* font = new FontCharMap(texture, itemWidth, itemHeight, startCharMap);
    font->autorelease();
    return font;
}

// Checks nothing itself; createFontAtlas divides by both cell sizes, so they must be above 0 by
// now.
FontCharMap::FontCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharacter)
    : _texture(texture), _startCharacter(startCharacter), _itemWidth(itemWidth), _itemHeight(itemHeight)
{
}

FontAtlas* FontCharMap::createFontAtlas()
{
    auto* atlas = new FontAtlas(this);
    atlas->setCommonLineHeight(static_cast<float>(_itemHeight));
    const Size size = _texture->getContentSize();
    // Only whole cells count: a texture 100 points wide with cells of 16 has 6 columns, and the
    // last 4 points stay unused.
    const int columns = static_cast<int>(size.width / static_cast<float>(_itemWidth));
    const int rows = static_cast<int>(size.height / static_cast<float>(_itemHeight));
    const int advance = static_cast<int>(static_cast<float>(_itemWidth) * Director::getInstance()->getContentScaleFactor());
    // One letter serves the whole grid; the loops change just its character and position.
    AtlasLetter letter;
    letter.width = static_cast<float>(_itemWidth);
    letter.height = static_cast<float>(_itemHeight);
    letter.valid = true;
    letter.xAdvance = advance;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // With start character 48 and 10 columns, row 1, column 2 gets 48 + 10 + 2 = 60. The
            // start is widened first, so one near the int limit does not overflow the sum.
            const long long code = static_cast<long long>(_startCharacter) + row * columns + column;
            // A cell past U+FFFF (or before 0) would overwrite another character's letter.
            if (code < 0 || code > 0xFFFF)
                continue;
            letter.character = static_cast<char16_t>(code);
            letter.U = static_cast<float>(column * _itemWidth);
            letter.V = static_cast<float>(row * _itemHeight);
            atlas->addLetterDefinition(letter);
        }
    }
    atlas->addTexture(_texture, 0);
    return atlas;
}

std::unique_ptr<int[]> FontCharMap::getHorizontalKerningForTextUTF16(const char16_t* text, int& outNumLetters) const
{
    return kerningForPairs(text, outNumLetters, [](char16_t, char16_t) { return 0; });
}

} // namespace engine
