#pragma once
/// Software conversion of uncompressed pixels between texture pixel formats.
///
/// Four source formats can be converted (I8, AI88, RGB888, RGBA8888), each to
/// the uncompressed formats it carries enough channels for. Every source pixel
/// is read as red, green, blue and alpha (grey sources repeat their intensity
/// in the three colour channels; sources without alpha read 255), then written
/// in the target layout. Luminance is (299 R + 587 G + 114 B + 500) / 1000 in
/// integers; 16-bit targets are native 16-bit words with red in the highest
/// bits. No GL call is made, so it runs on any thread.
///
/// Usage:
/// \code
/// unsigned char* converted = nullptr;
/// int convertedLength = 0;
/// auto format = PixelFormatConverter::convertDataToFormat(pixels, length, PixelFormat::RGBA8888,
///                                                         PixelFormat::RGB565, &converted, &convertedLength);
/// ... upload converted in format ...
/// if (converted != pixels)
///     free(converted);
/// \endcode

#include "engine/render/Texture2D.h"

namespace engine::PixelFormatConverter {

/// Convert `dataLength` bytes of `from` pixels (whole pixels only; a trailing
/// partial pixel is ignored) to `to`. On a conversion `*outData` is a new
/// buffer from malloc that the caller frees, `*outLength` its size, and the
/// answer is `to`. For a pair that has no converter (another source, a target
/// equal to the source or one the source lacks the channels for), for input
/// without a whole pixel and when the buffer cannot be allocated, `*outData`
/// is `data` itself (not to be freed), `*outLength` is `dataLength`, and the
/// answer is `from`.
Texture2D::PixelFormat convertDataToFormat(const unsigned char* data, int dataLength, Texture2D::PixelFormat from,
                                           Texture2D::PixelFormat to, unsigned char** outData, int* outLength);

} // namespace engine::PixelFormatConverter
