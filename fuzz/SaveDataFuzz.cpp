// Feeds arbitrary bytes to the save-data loader as the file "save.dat", reads
// every key the game uses, and checks that what the store would write reads
// back to the same text.

#include "FuzzInputFile.h"
#include "engine/base/RefPtr.h"
#include "game/ExSaveData.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using Store = engine::RefPtr<ExSaveData>;

const char* const TOP_KEYS[] = {"BGM_VOLUME", "SE_VOLUME", "VOICE_VOLUME", "EQUIP_MAGIC"};
const char* const ARRAY_KEYS[] = {"MAGIC_DATA", "STAGE_DATA"};
const char* const RECORD_KEYS[] = {"MAGIC_TYPE", "MAGIC_RANK", "MAGIC_PARAM1", "MAGIC_PARAM2", "MAGIC_PARAM3",
                                   "MAGIC_PARAM4", "CLEAR_FLAG", "HIGH_SCORE", "NEW_FLAG"};

void readEveryKey(const ExSaveData& record, const char* const* keys, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        (void)record.getInt(keys[i], 0);
        (void)record.getFloat(keys[i], 1.0f);
        (void)record.getBool(keys[i], true);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzz_support::inputPath("save", "save.dat");
    // A damaged input is kept aside, and a backup made by the last save is
    // read in place of the next damaged one: each input starts alone.
    fuzz_support::clearFolder("save");
    fuzz_support::writeFile(path, data, size);
    Store store = Store::adopt(ExSaveData::createWithFile(path));
    readEveryKey(*store, TOP_KEYS, std::size(TOP_KEYS));
    for (const char* key : ARRAY_KEYS) {
        ExSaveDataVector records = store->getArray(key);
        for (const auto& record : records)
            readEveryKey(*record, RECORD_KEYS, std::size(RECORD_KEYS));
        store->setArray(key, records);
    }

    const std::string text = store->serialize();
    fuzz_support::writeFile(path, text.data(), text.size());
    Store again = Store::adopt(ExSaveData::createWithFile(path));
    if (again->serialize() != text)
        std::abort();
    return 0;
}
