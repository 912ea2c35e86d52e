#pragma once

#include <string>
#include <vector>

/// One narrow string literal of a C++ source: its bytes after escapes are
/// resolved and adjacent literals joined ("\x83" "X" is one text), and the line
/// where it starts.
struct CppLiteral {
    std::string bytes;
    int line = 0;
};

/// Finds the plain narrow string literals of a C++ source, the form in which the
/// game keeps its code page 932 texts. Comments, character literals and
/// prefixed literals (u8, u, U, L) are passed over.
class CppLiteralScanner {
public:
    /// Scan `source`; false (with `error` set) for an unterminated literal or
    /// comment or an escape that a narrow literal cannot hold.
    [[nodiscard]] bool scan(const std::string& source, std::vector<CppLiteral>& literals, std::string& error);

private:
    bool atEnd() const { return _pos >= _source->size(); }
    char peek(size_t ahead = 0) const;
    void advance(size_t count = 1);
    bool skipSpaceAndComments();
    bool readQuoted(char quote, std::string& bytes);
    bool readEscape(std::string& bytes);
    bool readRaw(std::string& bytes);
    bool fail(const std::string& what);

    const std::string* _source = nullptr;
    size_t _pos = 0;
    int _line = 1;
    std::string _error;
};

// Usage:
//   CppLiteralScanner scanner;
//   std::vector<CppLiteral> literals;
//   std::string error;
//   if (!scanner.scan(text, literals, error)) report(error);
