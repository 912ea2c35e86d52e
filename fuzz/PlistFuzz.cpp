// Property-list bytes through the SAX front end into a dictionary tree and,
// as a second read of the same file, into an array tree.
#include "FuzzInputFile.h"
#include "engine/platform/DictMaker.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzz_support::inputPath("plist", "input.plist");
    fuzz_support::writeFile(path, data, size);
    engine::DictMaker dictionaryReader;
    (void)dictionaryReader.readDictionary(path);
    engine::DictMaker arrayReader;
    (void)arrayReader.readArray(path);
    return 0;
}
