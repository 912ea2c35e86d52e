/*
 * Draws the name from left to right in two passes over the word: the first adds up the letter
 * widths to find the starting x, the second paints each letter as a dark copy slightly lower, the
 * coloured letter over it and a highlight on top.
 */
#include "Wordmark.h"

#include "Canvas.h"

#include <cmath>

namespace art {

namespace {

constexpr const char* family = "DejaVu Sans";
const Rgb letterColours[] = {palette::red, palette::orange, palette::yellow, palette::green,
                             palette::cyan, palette::blue, palette::purple, palette::pink};

} // namespace

void drawWordmark(Canvas& canvas, double cx, double cy, double size)
{
    const std::string word = "Zorvelle";
    double total = 0;
    for (char letter : word)
        total += canvas.textAdvance(std::string(1, letter), size, true, family) * 0.92;
    double x = cx - total / 2;
    for (size_t i = 0; i < word.size(); ++i) {
        const std::string letter(1, word[i]);
        // The 0.92 tightens the spacing and must match the factor in the first loop, or the word
        // drifts off centre.
        const double advance = canvas.textAdvance(letter, size, true, family) * 0.92;
        // A gentle wave keeps the letters bouncy, like the pieces.
        const double y = cy + std::sin(i * 1.3) * size * 0.06;
        const Rgb colour = letterColours[i % 8];
        canvas.text(letter, x + advance / 2, y + size * 0.04, size, palette::outline, size * 0.09, true, family);
        canvas.text(letter, x + advance / 2, y, size, colour, size * 0.07, true, family);
        canvas.gloss(x + advance * 0.4, y - size * 0.22, advance * 0.22, size * 0.07, 0.7);
        x += advance;
    }
}

} // namespace art
