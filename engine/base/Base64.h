#pragma once
/// The base64 decoder of the debug console's uploads.
///
/// Usage:
/// \code
/// unsigned char* bytes = nullptr;
/// size_t length = 0;
/// if (engine::decodeBase64(text, textLength, &bytes, &length)) {
///     use(bytes, length);
///     free(bytes);
/// }
/// \endcode

#include <cstddef>

namespace engine {

/// Decode `inputLength` bytes of standard base64 ("A"-"Z", "a"-"z", "0"-"9",
/// "+", "/"). Characters outside the alphabet are skipped; "=" ends the input;
/// an incomplete group at the end without "=" is dropped.
///
/// On success returns true, points `*output` at a new buffer that the caller
/// owns and frees with free(), and stores the number of decoded bytes (which
/// may be 0) in `*decodedLength`. A "=" after the first character of a group,
/// a null argument or a failed allocation returns false with `*output` null
/// and `*decodedLength` 0.
[[nodiscard]] bool decodeBase64(const unsigned char* input, size_t inputLength,
                                unsigned char** output, size_t* decodedLength);

} // namespace engine
