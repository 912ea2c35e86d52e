/*
 * Walks a C++ source once from start to end and collects its plain string literals with their
 * escapes resolved. The main loop skips space and comments, then decides by the next character
 * whether a literal, a character literal, an identifier or something else follows, and hands the
 * quoted forms to the readers. All of them share one position and line count, moved by `advance`.
 * A failing step records its message and returns false up to the main loop, which then stops.
 */
#include "CppLiteralScanner.h"

#include <cctype>

namespace {

bool isIdentifierChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Gives -1 for anything that is no hexadecimal digit, which ends the digit loop in `readEscape`.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// Past the end this gives a null character, so callers can look ahead without checking the length;
// it matches no quote, digit or identifier character.
char CppLiteralScanner::peek(size_t ahead) const
{
    return _pos + ahead < _source->size() ? (*_source)[_pos + ahead] : '\0';
}

// Moving on must go through here, because newlines are counted on the way and the line numbers
// depend on it.
void CppLiteralScanner::advance(size_t count)
{
    for (size_t i = 0; i < count && !atEnd(); ++i) {
        if ((*_source)[_pos] == '\n')
            ++_line;
        ++_pos;
    }
}

bool CppLiteralScanner::fail(const std::string& what)
{
    _error = "line " + std::to_string(_line) + ": " + what;
    return false;
}

// Skips white space and comments; false for an unterminated block comment.
bool CppLiteralScanner::skipSpaceAndComments()
{
    while (!atEnd()) {
        char c = peek();
        if (std::isspace(static_cast<unsigned char>(c))) {
            advance();
        } else if (c == '/' && peek(1) == '/') {
            while (!atEnd() && peek() != '\n')
                advance();
        } else if (c == '/' && peek(1) == '*') {
            advance(2);
            while (!atEnd() && !(peek() == '*' && peek(1) == '/'))
                advance();
            if (atEnd())
                return fail("unterminated comment");
            advance(2);
        } else {
            return true;
        }
    }
    return true;
}

bool CppLiteralScanner::readEscape(std::string& bytes)
{
    char c = peek();
    advance();
    // Both strings run in the same order: the character found at an index in the first stands for
    // the byte at that index in the second.
    static const std::string simple = "ntrabfv\\'\"?";
    static const std::string values = "\n\t\r\a\b\f\v\\'\"?";
    size_t simpleIndex = simple.find(c);
    if (simpleIndex != std::string::npos) {
        bytes += values[simpleIndex];
    } else if (c == 'x') {
        int value = 0, digits = 0;
        // A hexadecimal escape takes every digit that follows: \x83 is 8 * 16 + 3 = 131, but \x83A
        // is 2106 and fails. A text needing an A there has to be split into two literals.
        for (int digit; (digit = hexValue(peek())) >= 0; advance(), ++digits)
            value = value * 16 + digit;
        if (digits == 0 || value > 0xFF)
            return fail("bad hexadecimal escape");
        bytes += static_cast<char>(value);
    } else if (c >= '0' && c <= '7') {
        int value = c - '0';
        // An octal escape ends after three digits, so \1234 is the byte 83 followed by the
        // character 4, while \400 is 256 and fails. The null escape \0 also comes this way.
        for (int digits = 1; digits < 3 && peek() >= '0' && peek() <= '7'; ++digits, advance())
            value = value * 8 + (peek() - '0');
        if (value > 0xFF)
            return fail("bad octal escape");
        bytes += static_cast<char>(value);
    } else {
        return fail(std::string("escape \\") + c + " in a narrow text");
    }
    return true;
}

// Reads up to the closing quote; the opening one is already consumed.
bool CppLiteralScanner::readQuoted(char quote, std::string& bytes)
{
    while (!atEnd() && peek() != quote) {
        // An escaped quote never reaches the loop's test, since the backslash branch consumes it
        // together with its backslash.
        if (peek() == '\n')
            return fail("unterminated literal");
        char c = peek();
        advance();
        if (c == '\\') {
            if (!readEscape(bytes))
                return false;
        } else {
            bytes += c;
        }
    }
    if (atEnd())
        return fail("unterminated literal");
    advance();
    return true;
}

// R"delimiter(...)delimiter"; the R and the quote are already consumed.
bool CppLiteralScanner::readRaw(std::string& bytes)
{
    size_t open = _source->find('(', _pos);
    if (open == std::string::npos)
        return fail("unterminated raw literal");
    // For R"x(a)x" the closing text is )x", so a quote or bracket inside the text does not end it.
    // Escapes stay as they are written.
    std::string closing = ")" + _source->substr(_pos, open - _pos) + "\"";
    size_t close = _source->find(closing, open + 1);
    if (close == std::string::npos)
        return fail("unterminated raw literal");
    bytes += _source->substr(open + 1, close - open - 1);
    advance(close + closing.size() - _pos);
    return true;
}

// Found literals are appended to `literals`, which is not cleared first. After a failure those
// read so far remain, the last one possibly incomplete. `error` becomes empty on success. The
// source is only pointed to, so it has to live through the call.
bool CppLiteralScanner::scan(const std::string& source, std::vector<CppLiteral>& literals, std::string& error)
{
    _source = &source;
    _pos = 0;
    _line = 1;
    _error.clear();
    bool joining = false; // the last token was a plain literal, so a next one joins it
    while (skipSpaceAndComments() && !atEnd()) {
        char c = peek();
        bool raw = c == 'R' && peek(1) == '"' && (_pos == 0 || !isIdentifierChar((*_source)[_pos - 1]));
        if (c == '"' || raw) {
            // Only the first piece of a joined text makes an entry, so its line is where the text
            // starts. Space and comments between pieces leave `joining` alone; any other token
            // resets it.
            if (!joining)
                literals.push_back({std::string(), _line});
            advance(raw ? 2 : 1);
            if (!(raw ? readRaw(literals.back().bytes) : readQuoted('"', literals.back().bytes)))
                break;
            joining = true;
            continue;
        }
        joining = false;
        if (c == '\'') {
            // A digit separator (1'000) is no character literal.
            bool separator = _pos > 0 && std::isalnum(static_cast<unsigned char>((*_source)[_pos - 1]));
            advance();
            // Character literals are read and dropped, so that a quote inside one, as in '"', does
            // not start a string.
            std::string ignored;
            if (!separator && !readQuoted('\'', ignored))
                break;
        } else if (isIdentifierChar(c)) {
            // A whole identifier, so that u8"..." and L"..." are passed over with their prefix.
            while (isIdentifierChar(peek()))
                advance();
            if (peek() == '"') {
                bool prefixedRaw = (*_source)[_pos - 1] == 'R';
                advance();
                std::string ignored;
                if (!(prefixedRaw ? readRaw(ignored) : readQuoted('"', ignored)))
                    break;
            }
        } else {
            // Operators, brackets and other punctuation are passed one character at a time.
            advance();
        }
    }
    error = _error;
    return _error.empty();
}
