/*
 * Derives the user's language from the locale variables: the leading letters of the locale name
 * give the ISO 639 code, and a table turns that code into a number.
 */
#include "engine/platform/posix/Locale.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace engine::platform {
namespace {
struct LanguageId {
    const char* iso639;
    int primaryId;
};

// Primary language identifiers as the locale tables number them.
constexpr LanguageId LANGUAGE_IDS[] = {
    {"ar", 0x01}, {"zh", 0x04}, {"de", 0x07}, {"en", 0x09}, {"es", 0x0A},
    {"fr", 0x0C}, {"hu", 0x0E}, {"it", 0x10}, {"ja", 0x11}, {"ko", 0x12},
    {"nl", 0x13}, {"no", 0x14}, {"nb", 0x14}, {"nn", 0x14}, {"pl", 0x15},
    {"pt", 0x16}, {"ru", 0x19},
};

std::string localeName()
{
    // The order is the POSIX precedence, LC_ALL first. An empty variable counts as unset and the
    // next one is tried.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return value;
    }
    return "C";
}
} // namespace

std::string userLanguageIso639()
{
    std::string name = localeName();
    std::string language;
    // Stops at the first non-letter: "ja_JP.UTF-8" gives "ja", and "C.UTF-8" gives "c", which
    // becomes "en" below. The casts matter because the ctype functions are undefined for negative
    // char values.
    for (char c : name) {
        if (!std::isalpha(static_cast<unsigned char>(c)))
            break;
        language += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (language.empty() || language == "c" || language == "posix")
        return "en";
    return language;
}

int userPrimaryLanguageId()
{
    std::string language = userLanguageIso639();
    for (const LanguageId& entry : LANGUAGE_IDS) {
        if (language == entry.iso639)
            return entry.primaryId;
    }
    return 0;
}

} // namespace engine::platform
