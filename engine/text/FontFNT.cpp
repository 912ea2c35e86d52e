#include "engine/text/FontFNT.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/TextureCache.h"

namespace engine {

FontFNT* FontFNT::create(const std::string& fntFilePath, const Point& imageOffset)
{
    BMFontConfiguration* configuration = BMFontConfiguration::getCachedConfiguration(fntFilePath);
    if (!configuration)
        return nullptr;
    Director* director = Director::getInstance();
    if (!director->getTextureCache()->addImageFromPath(configuration->getAtlasName())) {
        log("FontFNT: page image \"%s\" of \"%s\" cannot be loaded", configuration->getAtlasName().c_str(),
            fntFilePath.c_str());
        return nullptr;
    }
    const float scale = director->getContentScaleFactor();
    auto* font = new FontFNT(configuration, Point(imageOffset.x / scale, imageOffset.y / scale));
    font->autorelease();
    return font;
}

void FontFNT::purgeCachedData()
{
    BMFontConfiguration::purgeCachedConfigurations();
}

FontFNT::FontFNT(BMFontConfiguration* configuration, const Point& imageOffset)
    : _configuration(configuration), _imageOffset(imageOffset)
{
    _configuration->retain();
}

FontFNT::~FontFNT()
{
    _configuration->release();
}

FontAtlas* FontFNT::createFontAtlas()
{
    return nullptr; // the atlas comes with FontAtlas
}

std::unique_ptr<int[]> FontFNT::getHorizontalKerningForTextUTF16(const char16_t* text, int& outNumLetters) const
{
    return kerningForPairs(text, outNumLetters,
                           [this](char16_t first, char16_t second) { return getHorizontalKerningForPair(first, second); });
}

int FontFNT::getHorizontalKerningForPair(char16_t first, char16_t second) const
{
    return _configuration->getKerningAmount(first, second);
}

} // namespace engine
