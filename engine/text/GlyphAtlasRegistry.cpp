#include "engine/text/GlyphAtlasRegistry.h"

#include "engine/base/StringFormat.h"
#include "engine/core/Director.h"
#include "engine/render/Texture2D.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/FontCharMap.h"
#include "engine/text/FontFNT.h"
#include "engine/text/FontFreeType.h"

#include <functional>
#include <unordered_map>

namespace engine {
namespace {

using AtlasTable = std::unordered_map<std::string, FontAtlas*>;

AtlasTable& atlases()
{
    // Never destroyed: atlases that outlive static destruction still find it.
    static AtlasTable* table = new AtlasTable();
    return *table;
}

const char* collectionTag(Font::GlyphCollection glyphs)
{
    switch (glyphs) {
    case Font::GlyphCollection::DYNAMIC:
        return "_DYNAMIC_";
    case Font::GlyphCollection::NEHE:
        return "_NEHE_";
    case Font::GlyphCollection::ASCII:
        return "_ASCII_";
    default:
        return "_CUSTOM_";
    }
}

// The names of atlases made from ready-made pages: no size, no effects.
std::string customKey(const std::string& name)
{
    return GlyphAtlasRegistry::composeAtlasKey(name, 0, Font::GlyphCollection::CUSTOM, false);
}

// A hit gets one more reference for the caller; a miss makes the font and its
// atlas, whose creation reference is the caller's. Nothing is stored on failure.
FontAtlas* findOrMake(const std::string& key, const std::function<Font*()>& makeFont)
{
    AtlasTable& table = atlases();
    auto found = table.find(key);
    if (found != table.end()) {
        found->second->retain();
        return found->second;
    }
    Font* font = makeFont();
    FontAtlas* atlas = font ? font->createFontAtlas() : nullptr;
    if (atlas)
        table[key] = atlas;
    return atlas;
}

} // namespace

std::string GlyphAtlasRegistry::composeAtlasKey(const std::string& fontFileName, int size,
                                                Font::GlyphCollection glyphs, bool useDistanceField)
{
    return fontFileName + collectionTag(glyphs) + (useDistanceField ? "df" : "") + std::to_string(size);
}

FontAtlas* GlyphAtlasRegistry::getTTFAtlas(const TrueTypeConfig& config)
{
    const bool useDistanceField = config.distanceFieldEnabled && config.outlineSize <= 0;
    const float scale = Director::getInstance()->getContentScaleFactor();
    const int size = useDistanceField ? static_cast<int>(DISTANCE_FIELD_FONT_SIZE / scale) : config.fontSize;
    // The collection only says what to prepare early: every request of one font shares the atlas.
    const std::string key = composeAtlasKey(config.fontFilePath, size, Font::GlyphCollection::DYNAMIC, useDistanceField) +
                            "_outline_" + std::to_string(config.outlineSize);
    return findOrMake(key, [&] {
        return FontFreeType::create(config.fontFilePath, static_cast<int>(static_cast<float>(size) * scale),
                                    config.glyphs, config.customGlyphs, useDistanceField,
                                    static_cast<int>(static_cast<float>(config.outlineSize) * scale));
    });
}

FontAtlas* GlyphAtlasRegistry::getFNTAtlas(const std::string& fontFileName, const Point& imageOffset)
{
    // Two offsets of one file make two atlases; the usual no offset keeps the plain name.
    std::string key = customKey(fontFileName);
    if (imageOffset.x != 0.0f || imageOffset.y != 0.0f)
        key += formatString("_offset_%g_%g", imageOffset.x, imageOffset.y);
    return findOrMake(key, [&] { return FontFNT::create(fontFileName, imageOffset); });
}

FontAtlas* GlyphAtlasRegistry::getCharMapAtlasWithPlist(const std::string& plistFile)
{
    return findOrMake(customKey(plistFile), [&] { return FontCharMap::createWithPlist(plistFile); });
}

FontAtlas* GlyphAtlasRegistry::getCharMapAtlasWithFile(const std::string& charMapFile, int itemWidth, int itemHeight,
                                                       int startCharMap)
{
    // The cells and the start character change the atlas: they are part of the name.
    const std::string name = formatString("%s_%d_%d_%d", charMapFile.c_str(), itemWidth, itemHeight, startCharMap);
    return findOrMake(customKey(name), [&] {
        return FontCharMap::createWithFile(charMapFile, itemWidth, itemHeight, startCharMap);
    });
}

FontAtlas* GlyphAtlasRegistry::getCharMapAtlasWithTexture(Texture2D* texture, int itemWidth, int itemHeight,
                                                          int startCharMap)
{
    if (!texture)
        return nullptr;
    const std::string name = formatString("name:%u_%d_%d_%d", texture->getName(), itemWidth, itemHeight, startCharMap);
    return findOrMake(customKey(name), [&] {
        return FontCharMap::createWithTexture(texture, itemWidth, itemHeight, startCharMap);
    });
}

bool GlyphAtlasRegistry::releaseFontAtlas(FontAtlas* atlas)
{
    if (!atlas)
        return false;
    AtlasTable& table = atlases();
    for (auto entry = table.begin(); entry != table.end(); ++entry) {
        if (entry->second != atlas)
            continue;
        if (atlas->getReferenceCount() == 1)
            table.erase(entry);
        atlas->release(); // the reference findOrMake handed out comes back
        return true;
    }
    return false;
}

void GlyphAtlasRegistry::forgetAtlas(const FontAtlas* atlas)
{
    AtlasTable& table = atlases();
    for (auto entry = table.begin(); entry != table.end(); ++entry) {
        if (entry->second == atlas) {
            table.erase(entry);
            return;
        }
    }
}

} // namespace engine
