// The same bytes through the gzip/zlib inflater and the ZPK unpacker.
#include "engine/base/Inflate.h"
#include "engine/base/ZpkContainer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto length = static_cast<ssize_t>(size);
    unsigned char* out = nullptr;
    engine::inflateAll(data, length, &out);
    std::free(out);
    out = nullptr;
    if (engine::isZpk(data, length))
        engine::unpackZpk(data, length, &out);
    std::free(out);
    return 0;
}
