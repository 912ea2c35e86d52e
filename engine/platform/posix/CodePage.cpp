/*
 * Converts text between encodings with iconv, in pieces of up to 1024 output bytes. The two ANSI
 * helpers drop the success flag, since a failed conversion already leaves their result empty.
 */
#include "engine/platform/posix/CodePage.h"

#include <cerrno>
#include <iconv.h>

namespace engine::platform {

// `output` is cleared before `input` is read, so the two must be different strings.
bool convertEncoding(const std::string& input, const char* from, const char* to, std::string& output)
{
    output.clear();
    iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1))
        return false;

    std::string result;
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char chunk[1024];
    bool ok = true;
    while (inLeft > 0) {
        char* out = chunk;
        size_t outLeft = sizeof(chunk);
        size_t done = iconv(converter, &in, &inLeft, &out, &outLeft);
        result.append(chunk, sizeof(chunk) - outLeft);
        // E2BIG only means that the chunk is full: iconv has advanced `in` and `inLeft`, and the
        // next round goes on from there. Any other error, including a sequence cut off at the end,
        // fails the whole conversion.
        if (done == static_cast<size_t>(-1) && errno != E2BIG) {
            ok = false;
            break;
        }
    }
    iconv_close(converter);
    if (ok)
        output.swap(result);
    return ok;
}

std::string ansiToUtf8(const std::string& ansi)
{
    std::string utf8;
    convertEncoding(ansi, ANSI_CODE_PAGE, "UTF-8", utf8);
    return utf8;
}

std::string utf8ToAnsi(const std::string& utf8)
{
    std::string ansi;
    convertEncoding(utf8, "UTF-8", ANSI_CODE_PAGE, ansi);
    return ansi;
}

} // namespace engine::platform
