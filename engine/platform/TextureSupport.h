#pragma once
/// What the GL driver accepts, as far as image decoding cares: whether a
/// compressed payload can be kept as it is or must be decoded in software.
///
/// Decoders take these flags as an argument rather than asking the driver, so
/// they run on any thread and without a GL context.

namespace engine {

struct TextureSupport {
    bool npot = false;     ///< sides need not be powers of two
    bool pvrtc = false;    ///< PVRTC payloads can be uploaded
    bool etc1 = false;     ///< ETC1 payloads can be uploaded
    bool s3tc = false;     ///< S3TC (DXT) payloads can be uploaded
    bool atitc = false;    ///< ATITC payloads can be uploaded
    bool bgra8888 = false; ///< BGRA8888 pixels can be uploaded

    /// The flags recorded by the engine's Configuration (all false before the
    /// driver has been probed).
    static TextureSupport fromConfiguration();
};

} // namespace engine
