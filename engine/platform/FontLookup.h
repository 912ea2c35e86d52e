#pragma once
/// Finding the files of installed font faces, through fontconfig.
///
/// Device text asks for faces by family name, the way a user names them
/// ("DejaVu Sans", "IPAGothic"); these functions turn such a name into the
/// file FreeType opens. The default faces fall back to fixed Debian paths so
/// that text still renders when fontconfig has no configuration.
///
/// Usage:
/// \code
/// engine::FontFileLocation location;
/// if (engine::findFontFace("DejaVu Sans", location))
///     FT_New_Face(library, location.path.c_str(), location.faceIndex, &face);
/// \endcode

#include <string>

namespace engine {

/// Where a face lives: its file and its index inside that file (collections).
struct FontFileLocation {
    std::string path;
    int faceIndex = 0;
};

/// The installed face whose family (in any of its languages) is `family`,
/// blanks and case ignored. False when none is installed: fontconfig's
/// nearest substitute does not count as a match.
bool findFontFace(const std::string& family, FontFileLocation& location);

/// The face of the system default font, a sans-serif (DejaVu Sans).
FontFileLocation defaultFontFace();

/// The face that supplies what the default lacks, Japanese above all (IPAGothic).
FontFileLocation fallbackFontFace();

} // namespace engine
