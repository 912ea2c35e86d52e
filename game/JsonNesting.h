#pragma once
/// How deep a JSON text nests, measured before it is parsed.
///
/// picojson's parser recurses once per array or object and bounds only the
/// arrays: a few hundred kilobytes of nested objects run it out of stack.
/// Every JSON the game reads (the stage table, the save) is measured here
/// first and refused when it nests deeper than its format ever needs.
///
/// Usage:
/// \code
/// if (!jsonNestsWithin(text.data(), text.size(), 8))
///     return false;                    // refused, never handed to the parser
/// \endcode

#include <cstddef>

/// Whether the arrays and objects of the `size` bytes at `text` nest at most
/// `limit` deep. Brackets inside strings do not count; the text need not be
/// valid JSON (the parser judges that afterwards).
bool jsonNestsWithin(const char* text, size_t size, int limit);
