// Any bytes through the image decoder, wrappers and detection included; then
// through the readers of compressed textures once more as if the driver took
// every compressed format, so that both of their paths are covered.
#include "engine/platform/AtitcDecoder.h"
#include "engine/platform/DecodedImage.h"
#include "engine/platform/Image.h"
#include "engine/platform/PvrDecoder.h"
#include "engine/platform/S3tcDecoder.h"
#include "engine/platform/TextureSupport.h"

#include <cstddef>
#include <cstdint>

namespace {
template <typename Decoder>
void decodeWith(Decoder decoder, const uint8_t* data, size_t size, const engine::TextureSupport& support)
{
    engine::DecodedImage out;
    (void)decoder(data, static_cast<ssize_t>(size), support, out);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto* image = new engine::Image();
    (void)image->initWithImageData(data, static_cast<ssize_t>(size));
    image->release();

    engine::TextureSupport everything;
    everything.npot = everything.pvrtc = everything.s3tc = everything.atitc = everything.bgra8888 = true;
    decodeWith(engine::decodePvr, data, size, everything);
    decodeWith(engine::decodeDds, data, size, everything);
    decodeWith(engine::decodeKtx, data, size, everything);
    return 0;
}
