#pragma once
// Image files built by the tests themselves: encoded with the libraries for
// the formats they read, laid out by hand for the engine's own readers.

#include <cstdint>
#include <string>
#include <vector>

namespace image_fixtures {

using Bytes = std::vector<uint8_t>;

/// A PNG of `width` × `height` from packed rows as libpng takes them for the
/// given colour type and bit depth; `palette` (RGB triples) for palette
/// images, `transparency` for a tRNS chunk (palette alphas, or one grey/RGB
/// sample value of 16 bits each).
struct PngSpec {
    int colorType;
    int bitDepth;
    int width;
    int height;
    Bytes rows;
    Bytes palette;
    Bytes transparency;
};
Bytes encodePng(const PngSpec& spec);

/// A baseline JPEG (quality 100) of 1 (grey) or 3 (RGB) components per pixel.
Bytes encodeJpeg(int width, int height, int components, const Bytes& pixels);

/// An uncompressed TIFF of 8-bit samples; with 4 samples the fourth is
/// unassociated alpha.
Bytes encodeTiff(int width, int height, int samples, const Bytes& pixels);

/// A lossless WebP of RGBA pixels.
Bytes encodeWebpLossless(int width, int height, const Bytes& rgba);

/// The bytes wrapped in a gzip stream.
Bytes gzip(const Bytes& bytes);

/// The bytes wrapped in a plain "ZPK!" container.
Bytes zpk(const Bytes& bytes);

/// `bytes` cut to its first `length` bytes.
Bytes truncated(const Bytes& bytes, size_t length);

/// Little- and big-endian writers for the hand-built headers.
void putLittleEndian16(Bytes& bytes, size_t offset, uint32_t value);
void putLittleEndian32(Bytes& bytes, size_t offset, uint32_t value);
void putBigEndian16(Bytes& bytes, size_t offset, uint32_t value);
void putBigEndian32(Bytes& bytes, size_t offset, uint32_t value);
void append(Bytes& bytes, const Bytes& more);

} // namespace image_fixtures
