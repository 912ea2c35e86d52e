// Any bytes as a value file of the settings store: read into buffers of the
// sizes callers use and of the value's own size, then stored as text and read
// back to the same bytes.
#include "FuzzInputFile.h"
#include "engine/platform/posix/RegistryValue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace platform = engine::platform;

constexpr const char* KEY = "Software\\Zorvelle\\Fuzz\\";
constexpr const char* VALUE = "setting";

/// The value's file: each key is a folder under the root, each value a file in it.
const std::string& valuePath()
{
    static const std::string path = [] {
        platform::setRegistryRoot(fuzz_support::inputFolder("settings"));
        if (!platform::registryCreateKey(KEY))
            std::abort();
        return platform::registryRoot() + "/Software/Zorvelle/Fuzz/" + VALUE;
    }();
    return path;
}

/// Read the value into a buffer of `capacity` bytes; aborts when the store
/// reports more bytes than the buffer holds.
platform::RegistryStatus query(std::size_t capacity, std::vector<char>& bytes)
{
    bytes.assign(capacity, '\0');
    std::size_t length = 0;
    const platform::RegistryStatus status = platform::registryQueryValue(KEY, VALUE, bytes.data(), capacity, length);
    if (length > capacity || (status != platform::RegistryStatus::Ok && length != 0))
        std::abort();
    bytes.resize(length);
    return status;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_support::writeFile(valuePath(), data, size);
    std::vector<char> bytes;
    for (std::size_t capacity : {std::size_t(0), std::size_t(4), std::size_t(512), size})
        (void)query(capacity, bytes);

    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!platform::registrySetString(KEY, VALUE, text))
        return 0;
    // A store that refuses a value this long may say so; one that reads it must give it back.
    if (query(size + 1, bytes) == platform::RegistryStatus::Ok
        && (bytes.size() != size + 1 || std::memcmp(bytes.data(), text.c_str(), size + 1) != 0))
        std::abort();
    return 0;
}
