// The colours every art program shares, so that the pieces, the heroine, the
// effects and the UI read as one game: warm outlines, candy fills, light panels.
#pragma once

namespace art {

/// A colour with components in 0..1.
struct Rgb {
    double r = 0, g = 0, b = 0;

    /// This colour moved toward `other` by `t` (0 keeps it, 1 gives `other`).
    Rgb mix(const Rgb& other, double t) const
    {
        return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t};
    }
    Rgb lighter(double t) const { return mix({1, 1, 1}, t); }
    Rgb darker(double t) const { return mix({0, 0, 0}, t); }
};

/// A colour from 0..255 components.
constexpr Rgb rgb8(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

namespace palette {
constexpr Rgb outline = rgb8(58, 30, 48);   // every outline: a dark plum, never pure black
constexpr Rgb white = rgb8(255, 255, 255);
constexpr Rgb cream = rgb8(255, 246, 226);
constexpr Rgb creamShade = rgb8(240, 214, 178);
constexpr Rgb wood = rgb8(176, 104, 64);
constexpr Rgb red = rgb8(236, 64, 72);
constexpr Rgb orange = rgb8(246, 146, 48);
constexpr Rgb yellow = rgb8(255, 214, 50);
constexpr Rgb green = rgb8(86, 196, 74);
constexpr Rgb blue = rgb8(70, 110, 232);
constexpr Rgb pink = rgb8(246, 120, 190);
constexpr Rgb cyan = rgb8(60, 206, 224);
constexpr Rgb silver = rgb8(226, 230, 238);
constexpr Rgb charcoal = rgb8(80, 80, 96);
constexpr Rgb purple = rgb8(150, 84, 214);
constexpr Rgb ice = rgb8(170, 226, 255);
constexpr Rgb gold = rgb8(255, 196, 60);
constexpr Rgb crimson = rgb8(150, 18, 52);  // the full seal
constexpr Rgb amber = rgb8(255, 182, 36);   // the weak seal
constexpr Rgb skin = rgb8(255, 222, 200);
constexpr Rgb hair = rgb8(146, 84, 58);     // cocoa brown, the heroine's name
constexpr Rgb dress = rgb8(122, 78, 200);
} // namespace palette

} // namespace art
