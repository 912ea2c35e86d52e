#pragma once
// Image files built by the tests themselves: encoded with the libraries for
// the formats they read, laid out by hand for the engine's own readers.

#include <cstdint>
#include <functional>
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

/// A PVR version 2 file: header (pixel type in the flags' low byte, the
/// payload's length as its data length) and `payload`.
Bytes pvrV2(int width, int height, uint32_t pixelType, const Bytes& payload);

/// A PVR version 3 file: header, `metadata` and `payload`.
Bytes pvrV3(uint32_t flags, uint64_t pixelFormat, int width, int height, int levels, const Bytes& metadata,
            const Bytes& payload);

/// A DDS file: 128-byte header with the four-character code, then `payload`.
Bytes dds(int width, int height, int levels, const char* fourCharacterCode, const Bytes& payload);

/// A KTX file: 64-byte header, `keyValues`, then each level preceded by its
/// size word.
Bytes ktx(uint32_t glInternalFormat, int width, int height, int levels, const Bytes& keyValues,
          const std::vector<Bytes>& levelData);

/// A PKM file: 16-byte header, then the ETC1 `blocks`.
Bytes pkm(int paddedWidth, int paddedHeight, int width, int height, const Bytes& blocks);

/// A TGA file: 18-byte header (no colour map unless `colorMapLength`), an ID
/// field of `idLength` bytes, a colour map of 24-bit entries, then `pixels`.
struct TgaSpec {
    int imageType;
    int width;
    int height;
    int bitDepth;
    int descriptor;
    Bytes pixels;
    int idLength = 0;
    int colorMapLength = 0;
};
Bytes tga(const TgaSpec& spec);

/// `bytes` cut to its first `length` bytes.
Bytes truncated(const Bytes& bytes, size_t length);

/// The prefix lengths of `bytes` (0 to its length - 1 - `untouchedTail`)
/// that `decode` accepts; a reader that checks its lengths accepts none.
std::vector<size_t> truncationsThatDecode(const Bytes& bytes, const std::function<bool(const Bytes&)>& decode,
                                          size_t untouchedTail = 0);

/// Little- and big-endian writers for the hand-built headers.
void putLittleEndian16(Bytes& bytes, size_t offset, uint32_t value);
void putLittleEndian32(Bytes& bytes, size_t offset, uint32_t value);
void putBigEndian16(Bytes& bytes, size_t offset, uint32_t value);
void putBigEndian32(Bytes& bytes, size_t offset, uint32_t value);
void append(Bytes& bytes, const Bytes& more);

} // namespace image_fixtures
