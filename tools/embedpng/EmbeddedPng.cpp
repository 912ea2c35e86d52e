/*
 * Turns raw pixels into PNG bytes in memory, then writes those same bytes twice, once as a picture
 * and once as a C++ array with two accessor functions. The steps run in that order and the first
 * failure ends the chain, so a failed source may leave the picture already written.
 */
#include "EmbeddedPng.h"

#include <png.h>

#include <cstdio>
#include <fstream>

namespace {

bool encodePng(const std::vector<unsigned char>& pixels, int width, int height, std::vector<unsigned char>& png)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // The first call has no buffer and only reports the size needed; the second one encodes. A row
    // stride of 0 tells libpng that the rows lie tightly packed.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) {
        std::fprintf(stderr, "cannot encode the picture: %s\n", image.message);
        return false;
    }
    png.resize(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), 0, nullptr)) {
        std::fprintf(stderr, "cannot encode the picture: %s\n", image.message);
        return false;
    }
    // The second call stores the number of bytes really written in `size`, so the vector is cut to
    // it and no stray bytes get embedded.
    png.resize(size);
    return true;
}

bool writePng(const std::vector<unsigned char>& png, const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // This also catches a file that could not be opened, as writing to a failed stream does
    // nothing.
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool writeSource(const EmbeddedPng& what, const std::vector<unsigned char>& png, const std::string& path)
{
    std::ofstream out(path);
    out << "// Made by " << what.tool << " at build time; edit the generator, not this file.\n"
        << "#include \"" << what.header << "\"\n\n"
        << "namespace " << what.nameSpace << " {\n\nnamespace {\n\nconst unsigned char PNG_BYTES[] = {";
    for (std::size_t i = 0; i < png.size(); ++i)
        out << (i % 16 == 0 ? "\n    " : " ") << static_cast<unsigned>(png[i]) << ',';
    out << "\n};\n\n} // namespace\n\n"
           "const unsigned char* getData()\n{\n    return PNG_BYTES;\n}\n\n"
           "std::size_t getLength()\n{\n    return sizeof PNG_BYTES;\n}\n\n"
        << "} // namespace " << what.nameSpace << "\n";
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

bool writeEmbeddedPng(const EmbeddedPng& what, const std::vector<unsigned char>& pixels, int width, int height,
                      const std::string& pngPath, const std::string& sourcePath)
{
    std::vector<unsigned char> png;
    if (!encodePng(pixels, width, height, png) || !writePng(png, pngPath) || !writeSource(what, png, sourcePath))
        return false;
    std::printf("%s: %d x %d pixels, %zu bytes of PNG\n", what.tool.c_str(), width, height, png.size());
    return true;
}
