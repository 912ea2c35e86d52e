#pragma once
/// Lays a label's UTF-16 text out letter by letter from a font atlas: pen
/// positions with kerning and line breaks, word wrapping at a maximum width
/// and the shift of each line for centre or right alignment.
///
/// The layout works in font pixels and stores letter positions in points
/// (pixels / the content scale factor), top-left corners measured from the
/// label's bottom-left. It owns its text, the kerning of that text and the
/// letters; it knows nothing of nodes or drawing.
///
/// Usage:
/// \code
/// LabelLayout layout;
/// layout.setText(u"Lv.12", font);
/// LabelLayout::Metrics metrics{atlas->getCommonLineHeight(), 1.0f};
/// layout.createLetters(*atlas, metrics);
/// if (layout.wrapLines(200.0f, 1.0f, font))         // the text gained line breaks
///     layout.createLetters(*atlas, metrics);
/// layout.alignLines(LabelLayout::CENTER, 0.0f);
/// Size size = layout.getContentSize();
/// \endcode

#include "engine/base/Size.h"
#include "engine/text/LabelLetter.h"

#include <memory>
#include <vector>

namespace engine {

class Font;
class FontAtlas;

class LabelLayout {
public:
    /// Horizontal alignment of the lines.
    enum HAlignment : int { LEFT = 0, CENTER = 1, RIGHT = 2 };
    /// Vertical alignment inside a set label height.
    enum VAlignment : int { TOP = 0, MIDDLE = 1, BOTTOM = 2 };

    /// What the letters are placed by.
    struct Metrics {
        /// Distance between lines, in font pixels.
        float lineHeight = 0.0f;
        /// Pixels per point.
        float scaleFactor = 1.0f;
        /// Height of the label's box in points; 0 fits the text.
        unsigned labelHeight = 0;
        VAlignment verticalAlignment = TOP;
    };

    /// Lay out `text` from now on: the line count is recounted and `font`
    /// (may be null: no kerning) asked for the kerning of every unit.
    void setText(std::vector<char16_t> text, const Font* font);

    /// The text laid out; wrapping inserts its line breaks here.
    const std::vector<char16_t>& getText() const { return _text; }

    /// 1 plus the line breaks before the last unit; 0 for an empty text.
    int getLineCount() const { return _lineCount; }

    /// Place a letter for every unit of the text (an invalid one for line
    /// breaks and missing characters, which take no space) and measure the
    /// content. Missing characters are logged. False, with no letters and a
    /// zero size, for an empty text.
    bool createLetters(const FontAtlas& atlas, const Metrics& metrics);

    /// Rebuild the text with line breaks so that no line grows wider than
    /// `maxLineWidth` points (at horizontal scale `scaleX`): breaks go at
    /// white space, which is removed there, or between CJK characters; a word
    /// wider than a line overflows on a line of its own; missing characters
    /// are dropped. True when the text changed (the letters must then be
    /// created again).
    bool wrapLines(float maxLineWidth, float scaleX, const Font* font);

    /// Shift the letters of each line for centre or right alignment inside
    /// the content width (widened to `labelWidth` points first). A line
    /// whose last character is missing stays where it is.
    void alignLines(HAlignment alignment, float labelWidth);

    /// Every letter of the last layout, indexed like the text's units; the
    /// walk stops early when the text is taller than the label height.
    const std::vector<LabelLetter>& getLetters() const { return _letters; }
    std::vector<LabelLetter>& getLetters() { return _letters; }

    /// The laid-out text's size in points: as wide as the longest line, plus
    /// what the text's last letter draws past its advance (whichever line it
    /// ends), and as high as its lines (or the label height).
    const Size& getContentSize() const { return _contentSize; }

    /// Line break unit.
    static constexpr char16_t LINE_BREAK = u'\n';

private:
    /// The kerning amount of unit `index`, in pixels.
    int kerningAt(std::size_t index) const;

    std::vector<char16_t> _text;
    std::unique_ptr<int[]> _kerning;
    int _lineCount = 0;
    std::vector<LabelLetter> _letters;
    Size _contentSize;
};

} // namespace engine
