#include "engine/text/FontFNT.h"

#include "engine/base/Fail.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/text/FontAtlas.h"

#include <set>

namespace engine {
namespace {

/// The font files found missing and said to be. A failed atlas is not kept,
/// so every label of a screen asks again for the file a broken install lacks;
/// it is named once, as the file layer names a refused file once.
std::set<std::string>& missingFilesNamed()
{
    static std::set<std::string> paths;
    return paths;
}

/// Whether the file at `path` is missing and not yet said to be (from now on it is).
bool isNewlyMissing(const std::string& path)
{
    return !FileUtils::getInstance()->fileExists(path) && missingFilesNamed().insert(path).second;
}

} // namespace

FontFNT* FontFNT::create(const std::string& fntFilePath, const Point& imageOffset)
{
    BMFontConfiguration* configuration = BMFontConfiguration::getCachedConfiguration(fntFilePath);
    if (!configuration) {
        // A description that is there but refused or malformed was logged where it was read.
        if (isNewlyMissing(FileUtils::getInstance()->resolvePath(fntFilePath)))
            ENGINE_FAIL(nullptr, "no font description in \"%s\"", fntFilePath.c_str());
        return nullptr;
    }
    if (!loadPage(*configuration))
        return nullptr;
    const float scale = Director::getInstance()->getContentScaleFactor();
    auto* font = new FontFNT(configuration, Point(imageOffset.x / scale, imageOffset.y / scale));
    font->autorelease();
    return font;
}

void FontFNT::purgeCachedData()
{
    BMFontConfiguration::purgeCachedConfigurations();
    missingFilesNamed().clear();
}

FontFNT::FontFNT(BMFontConfiguration* configuration, const Point& imageOffset)
    : _configuration(configuration), _imageOffset(imageOffset)
{
}

FontFNT::~FontFNT() = default;

Texture2D* FontFNT::loadPage(const BMFontConfiguration& configuration)
{
    const std::string& path = configuration.getAtlasName();
    Texture2D* page = Director::getInstance()->getTextureCache()->addImageFromPath(path);
    if (!page && isNewlyMissing(path))
        ENGINE_FAIL(nullptr, "page image \"%s\" is missing", path.c_str());
    return page;
}

FontAtlas* FontFNT::createFontAtlas()
{
    if (_configuration->getDefinitionCount() == 0 || _configuration->getCharacterSet().empty() ||
        _configuration->getCommonHeight() == 0)
        ENGINE_FAIL(nullptr, "the font of \"%s\" defines %zu characters and line height %d",
                    _configuration->getAtlasName().c_str(), _configuration->getCharacterSet().size(),
                    _configuration->getCommonHeight());
    Texture2D* page = loadPage(*_configuration);
    if (!page)
        return nullptr;
    auto* atlas = new FontAtlas(this);
    atlas->setCommonLineHeight(static_cast<float>(_configuration->getCommonHeight()));
    const float scale = Director::getInstance()->getContentScaleFactor();
    _configuration->forEachDefinition([&](const BMFontConfiguration::CharDefinition& definition) {
        atlas->addLetterDefinition(letterOf(definition, scale));
    });
    atlas->addTexture(page, 0);
    return atlas;
}

AtlasLetter FontFNT::letterOf(const BMFontConfiguration::CharDefinition& definition, float scale) const
{
    AtlasLetter letter;
    letter.character = static_cast<char16_t>(definition.id);
    letter.U = definition.rect.origin.x / scale + _imageOffset.x;
    letter.V = definition.rect.origin.y / scale + _imageOffset.y;
    letter.width = definition.rect.size.width / scale;
    letter.height = definition.rect.size.height / scale;
    letter.offsetX = definition.xOffset;
    letter.offsetY = definition.yOffset;
    letter.xAdvance = definition.xAdvance;
    letter.page = 0;
    letter.valid = true;
    return letter;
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
