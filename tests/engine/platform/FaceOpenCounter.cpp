#include "FaceOpenCounter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <atomic>
#include <dlfcn.h>

// The test program's own definitions of the two FreeType entry points come
// before the library's; each counts the call and hands it to the library.

namespace {

std::atomic<int> opened{0};

template <class Function>
Function library(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" FT_Error FT_New_Face(FT_Library freetype, const char* path, FT_Long index, FT_Face* face)
{
    static const auto real = library<FT_Error (*)(FT_Library, const char*, FT_Long, FT_Face*)>("FT_New_Face");
    ++opened;
    return real(freetype, path, index, face);
}

extern "C" FT_Error FT_New_Memory_Face(FT_Library freetype, const FT_Byte* bytes, FT_Long size, FT_Long index,
                                       FT_Face* face)
{
    static const auto real =
        library<FT_Error (*)(FT_Library, const FT_Byte*, FT_Long, FT_Long, FT_Face*)>("FT_New_Memory_Face");
    ++opened;
    return real(freetype, bytes, size, index, face);
}

namespace testing_support {

int facesOpened()
{
    return opened.load();
}

} // namespace testing_support
