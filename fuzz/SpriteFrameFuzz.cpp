// Property-list bytes as a sprite sheet, read as the frame cache reads one
// (without its texture), then every frame and alias looked up again.
#include "FuzzInputFile.h"
#include "engine/base/Value.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void lookUpEveryName(const engine::ValueMap& sheet, const engine::SpriteFrameCache& cache)
{
    const auto frames = sheet.find("frames");
    if (frames == sheet.end())
        return;
    for (const auto& [name, frame] : frames->second.viewMap()) {
        if (engine::SpriteFrame* found = cache.getSpriteFrameByName(name))
            (void)found->getRect();
        if (frame.getType() != engine::Value::Type::MAP || !frame.viewMap().count("aliases"))
            continue;
        for (const engine::Value& alias : frame.viewMap().at("aliases").viewVector())
            (void)cache.getSpriteFrameByName(alias.toString());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzz_support::inputPath("frames", "sheet.plist");
    fuzz_support::writeFile(path, data, size);
    const engine::ValueMap sheet = engine::FileUtils::getInstance()->readDictionaryFromFile(path);
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithDictionary(sheet, nullptr);
    lookUpEveryName(sheet, *cache);
    // A frame once read is never replaced: each input starts with an empty cache.
    engine::SpriteFrameCache::destroyInstance();
    return 0;
}
