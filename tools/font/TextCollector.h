#pragma once

#include <map>
#include <string>

/// Gathers every character that some text of the game can show, remembering
/// where each was first seen so that a missing glyph can be traced to its text.
class TextCollector {
public:
    /// Every character of a UTF-8 file (a text list or the stage table source).
    [[nodiscard]] bool addUtf8File(const std::string& path);

    /// Every character of the code page 932 texts kept as string literals in a
    /// C++ source.
    [[nodiscard]] bool addCp932Source(const std::string& path);

    /// Every character of `text` (UTF-8); false when it is not valid UTF-8.
    [[nodiscard]] bool addUtf8Text(const std::string& text, const std::string& where);

    /// Character -> "file:line" of its first appearance.
    const std::map<char32_t, std::string>& characters() const { return _characters; }

    /// Why the last add failed.
    const std::string& error() const { return _error; }

private:
    bool fail(const std::string& what);

    std::map<char32_t, std::string> _characters;
    std::string _error;
};

// Usage:
//   TextCollector texts;
//   if (!texts.addUtf8File("ui_texts.txt") || !texts.addCp932Source("game/Scene.cpp"))
//       std::fprintf(stderr, "%s\n", texts.error().c_str());
