// The game's one font, "kana.dat", as the asset tools generate and encipher it.
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/text/BMFontConfiguration.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/FontFNT.h"
#include "engine/text/GlyphAtlasRegistry.h"

#include "TextTestFixture.h"
#include "tools/font/GameTexts.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>

using engine::BMFontConfiguration;
using engine::FontFNT;

namespace {

// Pads to at least four hexadecimal digits, so 0x41 reads U+0041 in a failure trace.
std::string unitName(unsigned code)
{
    std::ostringstream name;
    name << "U+" << std::uppercase << std::hex << std::setw(4) << std::setfill('0') << code;
    return name.str();
}

// Points the file lookup at the textures the build generated and sets the extension and key those
// assets are read with. All three settings must stand before a test loads its first file, so they
// are made here and not in the tests.
class GameFontTest : public text_testing::TextFixture {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        files->setSearchPaths({std::string(ZV_BINARY_DIR) + "/assets/Texture"});
        files->setAssetExtension(".dat");
        files->setAssetKey(ZV_ASSET_KEY);
    }
};

TEST_F(GameFontTest, EveryCharacterOfTheGameTextsIsDefinedInsideThePage)
{
    BMFontConfiguration* font = BMFontConfiguration::getCachedConfiguration("kana.dat");
    ASSERT_NE(font, nullptr) << "the build makes assets/Texture/kana.dat";
    EXPECT_EQ(font->getCommonHeight(), 21);
    EXPECT_EQ(font->getKerningPairCount(), 0u);
    // The atlas name is the resolved path, not the bare name, and the same string later serves as
    // the key of the page texture.
    EXPECT_EQ(font->getAtlasName(), std::string(ZV_BINARY_DIR) + "/assets/Texture/kana_0.dat");
    EXPECT_EQ(font->getCharacterSet().size(), font->getDefinitionCount());

    engine::Texture2D* page = director->getTextureCache()->addImageFromPath(font->getAtlasName());
    ASSERT_NE(page, nullptr);
    const float width = static_cast<float>(page->getPixelsWide());
    const float height = static_cast<float>(page->getPixelsHigh());
    // The letters with their dark edges fill a page twice as wide as tall.
    EXPECT_EQ(width, 512.0f);
    EXPECT_EQ(height, 256.0f);

    // Each character comes with the place it was found, so a failure names the text that needs the
    // absent glyph.
    TextCollector texts = testing_support::collectGameTexts();
    // With no characters the loop below would pass without checking anything.
    ASSERT_FALSE(texts.characters().empty());
    for (const auto& [code, where] : texts.characters()) {
        SCOPED_TRACE(unitName(code) + " of " + where);
        const BMFontConfiguration::CharDefinition* glyph = font->findDefinition(code);
        ASSERT_NE(glyph, nullptr);
        EXPECT_GE(glyph->rect.origin.x, 0.0f);
        EXPECT_GE(glyph->rect.origin.y, 0.0f);
        // A glyph may touch the page's edge but not cross it: at x 500 a width of 12 ends on 512
        // and passes.
        EXPECT_LE(glyph->rect.origin.x + glyph->rect.size.width, width);
        EXPECT_LE(glyph->rect.origin.y + glyph->rect.size.height, height);
        // An advance of zero would put the next letter on top of this one.
        EXPECT_GT(glyph->xAdvance, 0);
    }
}

TEST_F(GameFontTest, AllLabelsShareOneParseAndTheStartUpsPageTexture)
{
    // Start-up loads the page with nearest filtering before any label exists.
    engine::Texture2D* page = director->getTextureCache()->addImageFromPath("kana_0.dat");
    ASSERT_NE(page, nullptr);
    // The filtering is set on the texture itself, so the font gets it only by sharing this very
    // object.
    page->setAliasTexParameters();

    ASSERT_NE(FontFNT::create("kana.dat"), nullptr);
    // Taken between the two creations, so the comparison below shows that the second font did not
    // parse the file again.
    BMFontConfiguration* parsed = BMFontConfiguration::getCachedConfiguration("kana.dat");
    ASSERT_NE(FontFNT::create("kana.dat"), nullptr);
    EXPECT_EQ(BMFontConfiguration::getCachedConfiguration("kana.dat"), parsed);
    // The page was loaded by its bare name and is found here by its full path, so both must lead
    // to one cache entry.
    EXPECT_EQ(director->getTextureCache()->getTextureForKey(parsed->getAtlasName()), page);
}

TEST_F(GameFontTest, EveryLabelSharesOneAtlasOnTheStartUpsPage)
{
    engine::Texture2D* page = director->getTextureCache()->addImageFromPath("kana_0.dat");
    ASSERT_NE(page, nullptr);
    page->setAliasTexParameters();

    // The name joins the file, the collection and the size; a bitmap font has no size of its own
    // and uses 0.
    EXPECT_EQ(engine::GlyphAtlasRegistry::composeAtlasKey("kana.dat", 0, engine::Font::GlyphCollection::CUSTOM, false),
              "kana.dat_CUSTOM_0");
    engine::FontAtlas* atlas = engine::GlyphAtlasRegistry::getFNTAtlas("kana.dat");
    ASSERT_NE(atlas, nullptr);
    // This call takes a second reference to the same atlas, which is why two releases stand at the
    // end.
    EXPECT_EQ(engine::GlyphAtlasRegistry::getFNTAtlas("kana.dat"), atlas);
    EXPECT_EQ(atlas->getTexture(0), page);
    // All glyphs fit on page 0, so asking for another page gives null.
    EXPECT_EQ(atlas->getTexture(1), nullptr);

    BMFontConfiguration* font = BMFontConfiguration::getCachedConfiguration("kana.dat");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(atlas->getCommonLineHeight(), static_cast<float>(font->getCommonHeight()));
    // Each definition must arrive in the atlas unchanged, in position, size, offsets and advance.
    // The atlas is looked up by single UTF-16 units, hence the cast of the code.
    font->forEachDefinition([atlas](const BMFontConfiguration::CharDefinition& glyph) {
        SCOPED_TRACE(unitName(glyph.id));
        engine::AtlasLetter letter;
        // Inside the lambda a failed ASSERT ends only this glyph's checks, and the remaining
        // glyphs are still visited.
        ASSERT_TRUE(atlas->getLetterDefinition(static_cast<char16_t>(glyph.id), letter));
        EXPECT_TRUE(letter.valid);
        EXPECT_EQ(letter.U, glyph.rect.origin.x);
        EXPECT_EQ(letter.V, glyph.rect.origin.y);
        EXPECT_EQ(letter.width, glyph.rect.size.width);
        EXPECT_EQ(letter.height, glyph.rect.size.height);
        EXPECT_EQ(letter.offsetX, glyph.xOffset);
        EXPECT_EQ(letter.offsetY, glyph.yOffset);
        EXPECT_EQ(letter.xAdvance, glyph.xAdvance);
        EXPECT_EQ(letter.page, 0);
    });
    // Returns the two references taken above; each release must find the atlas still registered.
    EXPECT_TRUE(engine::GlyphAtlasRegistry::releaseFontAtlas(atlas));
    EXPECT_TRUE(engine::GlyphAtlasRegistry::releaseFontAtlas(atlas));
}

} // namespace
