#include "engine/platform/FontLookup.h"

#include <fontconfig/fontconfig.h>

#include <cctype>

namespace engine {
namespace {

constexpr const char* DEFAULT_FAMILY = "DejaVu Sans";
constexpr const char* DEFAULT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* FALLBACK_FAMILY = "IPAGothic";
constexpr const char* FALLBACK_PATH = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

/// `name` without blanks and with ASCII letters in lower case, the way
/// fontconfig itself compares family names.
std::string foldFamilyName(const char* name)
{
    std::string folded;
    for (; *name; ++name) {
        if (*name != ' ')
            folded += static_cast<char>(std::tolower(static_cast<unsigned char>(*name)));
    }
    return folded;
}

/// Whether one of the family names of `font` is `family`.
bool hasFamily(FcPattern* font, const std::string& family)
{
    const std::string wanted = foldFamilyName(family.c_str());
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (foldFamilyName(reinterpret_cast<const char*>(name)) == wanted)
            return true;
    }
    return false;
}

/// The file and index of `font`; false when fontconfig has no file for it.
bool locationOf(FcPattern* font, FontFileLocation& location)
{
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file)
        return false;
    int index = 0;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch)
        index = 0;
    location.path = reinterpret_cast<const char*>(file);
    location.faceIndex = index;
    return true;
}

/// Fontconfig's configuration, loaded on the first look-up and freed at exit
/// (fontconfig keeps it where leak checkers cannot see it otherwise).
class FontconfigSession {
public:
    FontconfigSession() : _started(FcInit() == FcTrue) {}
    ~FontconfigSession()
    {
        if (_started)
            FcFini();
    }
    FontconfigSession(const FontconfigSession&) = delete;
    FontconfigSession& operator=(const FontconfigSession&) = delete;
    bool isStarted() const { return _started; }

private:
    bool _started;
};

bool startFontconfig()
{
    static FontconfigSession session;
    return session.isStarted();
}

FontFileLocation findOr(const char* family, const char* fixedPath)
{
    FontFileLocation location;
    if (!findFontFace(family, location))
        location = FontFileLocation{fixedPath, 0};
    return location;
}

} // namespace

bool findFontFace(const std::string& family, FontFileLocation& location)
{
    if (family.empty() || !startFontconfig())
        return false;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* font = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!font)
        return false;
    const bool found = hasFamily(font, family) && locationOf(font, location);
    FcPatternDestroy(font);
    return found;
}

FontFileLocation defaultFontFace()
{
    return findOr(DEFAULT_FAMILY, DEFAULT_PATH);
}

FontFileLocation fallbackFontFace()
{
    return findOr(FALLBACK_FAMILY, FALLBACK_PATH);
}

} // namespace engine
