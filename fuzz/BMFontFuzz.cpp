// Feeds arbitrary bytes to the bitmap-font description reader as a file (the
// first bytes choose the binary or the text form), then reads back every
// definition and kerning pair it kept.

#include "FuzzInputFile.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/PoolManager.h"
#include "engine/text/BMFontConfiguration.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void readBack(const engine::BMFontConfiguration& font)
{
    if (font.getCharacterSet().size() != font.getDefinitionCount())
        std::abort();
    font.forEachDefinition([&font](const engine::BMFontConfiguration::CharDefinition& definition) {
        if (definition.id > 0xFFFF || font.findDefinition(definition.id) != &definition)
            std::abort();
        (void)font.getKerningAmount(static_cast<char16_t>(definition.id), u'A');
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzz_support::inputPath("font", "font.fnt");
    fuzz_support::writeFile(path, data, size);
    if (engine::BMFontConfiguration* font = engine::BMFontConfiguration::create(path))
        readBack(*font);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
