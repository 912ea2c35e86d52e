/*
 * Decodes a WebP file straight into the pixels of a DecodedImage, without a buffer of libwebp's
 * own in between. The features are read first because the picture's size decides the allocation,
 * and the output settings can only point at the pixels once those exist.
 */
#include "engine/platform/WebpDecoder.h"

#include "engine/base/Fail.h"

#include <webp/decode.h>

namespace engine {

bool decodeWebp(const unsigned char* bytes, ssize_t length, DecodedImage& out)
{
    if (!bytes || length <= 0)
        return false;
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return false;
    const auto size = static_cast<size_t>(length);
    if (WebPGetFeatures(bytes, size, &config.input) != VP8_STATUS_OK)
        ENGINE_FAIL(false, "unreadable features");
    if (!out.allocatePixels(config.input.width, config.input.height, 4, "webp"))
        return false;
    out.renderFormat = PixelFormat::RGBA8888;
    out.premultiplied = false;
    config.output.colorspace = MODE_RGBA;
    // External memory makes libwebp write into out.data and leaves its ownership with the image,
    // so WebPFreeDecBuffer below does not free the pixels.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = out.data;
    // Rows are tightly packed: a width of 100 gives a stride of 400 bytes.
    config.output.u.RGBA.stride = out.width * 4;
    config.output.u.RGBA.size = static_cast<size_t>(out.dataLength);
    const VP8StatusCode status = WebPDecode(bytes, size, &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK)
        ENGINE_FAIL(false, "decoding failed with status %d", static_cast<int>(status));
    return true;
}

} // namespace engine
