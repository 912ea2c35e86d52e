#pragma once
/// Writes a picture made at build time twice: as a PNG file (to look at) and
/// as a C++ source that embeds the same bytes in the engine, defining
/// `getData` and `getLength` of the header's namespace.

#include <string>
#include <vector>

struct EmbeddedPng {
    std::string tool;       ///< the generator's name, for the generated file's banner
    std::string header;     ///< include path of the header that declares the accessors
    std::string nameSpace;  ///< namespace of the accessors, such as "engine::StatsDigitImage"
};

/// Encode `pixels` (RGBA8888, `width` × `height`, rows from the top) and write
/// both files; false, with the reason on standard error, when any step fails.
bool writeEmbeddedPng(const EmbeddedPng& what, const std::vector<unsigned char>& pixels, int width, int height,
                      const std::string& pngPath, const std::string& sourcePath);
