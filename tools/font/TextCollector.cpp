/*
 * Turns text files and C++ sources into one map from each character to the place that first used
 * it. Both file readers load the whole file, then hand it over in pieces, a line or a string
 * literal at a time, to addUtf8Text, which alone fills the map. The first failure ends that add
 * and leaves its message in the error string, while characters gathered before it stay in the map.
 */
#include "TextCollector.h"

#include "CppLiteralScanner.h"

#include <fstream>
#include <iconv.h>
#include <iterator>
#include <memory>
#include <sstream>
#include <vector>

namespace {

bool readFile(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// "CP932" rather than "SHIFT_JIS": only the former maps 0x81 0x60 to U+FF5E.
bool cp932ToUtf8(const std::string& bytes, std::string& utf8)
{
    iconv_t converter = iconv_open("UTF-8", "CP932");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return false;
    // Closes the converter on both the failing and the successful return.
    std::unique_ptr<void, int (*)(iconv_t)> closer(converter, iconv_close);
    std::string input = bytes;
    // A one-byte half-width katakana and a two-byte kanji each become three UTF-8 bytes, so four
    // per input byte leave enough room. The extra 4 keeps the buffer non-empty for empty input.
    std::vector<char> output(bytes.size() * 4 + 4);
    char* in = input.data();
    size_t inLeft = input.size();
    char* out = output.data();
    size_t outLeft = output.size();
    if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1))
        return false;
    utf8.assign(output.data(), out);
    return true;
}

// Decodes one UTF-8 sequence at `pos`; 0 for a malformed one.
char32_t decodeUtf8(const std::string& text, size_t& pos)
{
    unsigned char lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80)
        return lead;
    // The lead byte tells how many bytes follow; -1 marks a stray continuation byte (0x80 to
    // 0xBF).
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0 || lead > 0xF4 || pos + extra > text.size())
        return 0;
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three followers.
    // E3 81 82 starts with 3, then becomes 0xC1 and finally U+3042.
    char32_t code = lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        unsigned char next = static_cast<unsigned char>(text[pos++]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    // Rejects overlong forms: C1 BF would decode to 0x7F, below the 0x80 that a two-byte sequence
    // must reach.
    static const char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    return code < smallest[extra] || code > 0x10FFFF ? 0 : code;
}

bool hasHighBytes(const std::string& bytes)
{
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    }
    return false;
}

} // namespace

bool TextCollector::fail(const std::string& what)
{
    _error = what;
    return false;
}

bool TextCollector::addUtf8Text(const std::string& text, const std::string& where)
{
    for (size_t pos = 0; pos < text.size();) {
        char32_t code = decodeUtf8(text, pos);
        // A zero byte also decodes to 0, so it is refused like a malformed sequence.
        if (code == 0)
            return fail(where + ": not valid UTF-8");
        // Line breaks and other controls are layout, not glyphs; the tab has one.
        if (code < 0x20 ? code != '\t' : code == 0x7F)
            continue;
        // emplace leaves an existing entry alone, which keeps the first place a character was
        // seen.
        _characters.emplace(code, where);
    }
    return true;
}

bool TextCollector::addUtf8File(const std::string& path)
{
    std::string bytes;
    if (!readFile(path, bytes))
        return fail(path + ": cannot read");
    std::istringstream lines(bytes);
    std::string line;
    // Splitting at line feeds cannot cut a character, since bytes inside a multi-byte UTF-8
    // sequence are all 0x80 or above.
    for (int number = 1; std::getline(lines, line); ++number) {
        if (!addUtf8Text(line, path + ":" + std::to_string(number)))
            return false;
    }
    return true;
}

bool TextCollector::addCp932Source(const std::string& path)
{
    std::string source;
    if (!readFile(path, source))
        return fail(path + ": cannot read");
    std::vector<CppLiteral> literals;
    std::string error;
    if (!CppLiteralScanner().scan(source, literals, error))
        return fail(path + ": " + error);
    for (const CppLiteral& literal : literals) {
        std::string where = path + ":" + std::to_string(literal.line);
        std::string utf8;
        // Pure ASCII literals are already UTF-8 and skip the converter.
        if (!hasHighBytes(literal.bytes)) {
            utf8 = literal.bytes;
        } else if (!cp932ToUtf8(literal.bytes, utf8)) {
            return fail(where + ": text is not code page 932 (keep UI texts as code page 932 bytes)");
        }
        if (!addUtf8Text(utf8, where))
            return false;
    }
    return true;
}
