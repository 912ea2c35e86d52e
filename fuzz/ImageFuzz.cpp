// Any bytes through the image decoder, wrappers and detection included.
#include "engine/platform/Image.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto* image = new engine::Image();
    (void)image->initWithImageData(data, static_cast<ssize_t>(size));
    image->release();
    return 0;
}
