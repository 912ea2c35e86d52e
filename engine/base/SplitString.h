#pragma once
/// Cut a text at a delimiter character, as reading lines cuts at line feeds.

#include <string>
#include <vector>

namespace engine {

/// The pieces of `text` between `delimiter`s: adjacent delimiters give an
/// empty piece, a trailing delimiter gives none, and "" gives no piece.
std::vector<std::string> splitString(const std::string& text, char delimiter);

} // namespace engine
