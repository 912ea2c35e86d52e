#pragma once
/// The user's language, read from the POSIX locale (LC_ALL, LC_MESSAGES, LANG).

#include <string>

namespace engine::platform {

/// Two- or three-letter ISO 639 language name of the user's locale ("en" for C/POSIX).
std::string userLanguageIso639();

/// Windows-style primary language identifier of the user's locale (0x09 English,
/// 0x11 Japanese, ...); 0 when the language has no identifier in our table.
int userPrimaryLanguageId();

} // namespace engine::platform
