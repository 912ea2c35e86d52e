#pragma once
/// One letter of a font atlas: where its picture sits on which page, how it
/// hangs from the pen and how far the pen moves after it.

namespace engine {

struct AtlasLetter {
    /// The UTF-16 unit this letter shows (also its key in the atlas).
    char16_t character = 0;
    /// Top-left corner of the picture on its page, in points.
    float U = 0.0f;
    float V = 0.0f;
    /// Size of the picture, in points.
    float width = 0.0f;
    float height = 0.0f;
    /// Where the picture's top-left sits from the pen and the line top, in font pixels.
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    /// Index of the page texture.
    int page = 0;
    /// The character can be shown.
    bool valid = false;
    /// Pen advance after the letter.
    int xAdvance = 0;
    /// How far the picture reaches below the font's descent line (FreeType fonts).
    int clipBottom = 0;
};

} // namespace engine
