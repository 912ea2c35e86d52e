#pragma once
/// A font of device text: a FreeType face at one pixel height, with a
/// Japanese-capable fallback face for the characters the face lacks.
///
/// Usage:
/// \code
/// auto font = engine::DeviceFont::create(library, "DejaVu Sans", 16, nullptr);
/// int width = font->getAdvance(U'A');
/// font->drawGlyph(U'A', x, y + font->getAscent(), bitmap, clip);
/// \endcode

#include "engine/base/Data.h"

#include <memory>
#include <string>
#include <unordered_map>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace engine {

class DeviceBitmap;
struct PixelRect;

class DeviceFont {
public:
    /// The font named `faceName` with a character (em) height of `height`
    /// pixels, made in `library` (not retained, must outlive the font).
    /// The face comes from `fontFile` when given (the bytes of a font file; not
    /// retained, must outlive the font), else from the installed face of that
    /// family; an empty name means the system default face.
    /// Null (logged) when no such face can be opened at that height.
    static std::unique_ptr<DeviceFont> create(FT_LibraryRec_* library, const std::string& faceName,
                                              int height, const Data* fontFile);

    ~DeviceFont();
    DeviceFont(const DeviceFont&) = delete;
    DeviceFont& operator=(const DeviceFont&) = delete;

    /// The name the font was asked for ("" for the system default face).
    const std::string& getFaceName() const { return _faceName; }

    /// The character height in pixels.
    int getHeight() const { return _height; }

    /// The family name inside the face that was opened.
    std::string getFamilyName() const;

    /// Pixels from the top of a line to its baseline.
    int getAscent() const { return _ascent; }

    /// Pixels from one line's top to the next one's.
    int getLineHeight() const { return _lineHeight; }

    /// The advance of `codePoint` in whole pixels (0 when no glyph loads).
    int getAdvance(char32_t codePoint);

    /// Draw `codePoint` in white with its origin at (`penX`, `baseline`),
    /// inside `clip`.
    void drawGlyph(char32_t codePoint, int penX, int baseline, DeviceBitmap& target,
                   const PixelRect& clip);

private:
    DeviceFont() = default;
    [[nodiscard]] bool init(FT_LibraryRec_* library, const std::string& faceName, int height,
                            const Data* fontFile);

    /// Open the primary face from the file bytes or the installed family.
    [[nodiscard]] bool openFace(FT_LibraryRec_* library, const std::string& faceName,
                                const Data* fontFile);

    /// The face to draw `codePoint` with and its glyph index there.
    FT_FaceRec_* faceFor(char32_t codePoint, unsigned int& glyphIndex) const;

    std::string _faceName;
    int _height = 0;
    int _ascent = 0;
    int _lineHeight = 0;
    FT_FaceRec_* _face = nullptr;
    FT_FaceRec_* _fallback = nullptr;
    std::unordered_map<char32_t, int> _advances;
};

} // namespace engine
