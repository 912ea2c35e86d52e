/*
 * Places the letters of a text from atlas metrics, then edits that placement in two optional
 * passes. setText stores the units with their kerning and line count, createLetters turns them
 * into positions and a content size, wrapLines reads those positions to decide where breaks go,
 * and alignLines moves finished lines sideways. The passes share _text and _letters, matched by
 * index. Wrapping replaces the text but leaves the old letters, so createLetters has to run again
 * before alignLines.
 */
#include "engine/text/LabelLayout.h"

#include "engine/base/CharacterClass.h"
#include "engine/base/Log.h"
#include "engine/text/Font.h"
#include "engine/text/FontAtlas.h"

#include <algorithm>
#include <optional>

namespace engine {
namespace {

/// The white space at the end of `text`, line breaks excepted: an explicit
/// empty line must survive a break added after it.
void trimTrailingSpacesKeepingBreaks(std::vector<char16_t>& text)
{
    while (!text.empty() && text.back() != LabelLayout::LINE_BREAK && isUnicodeSpace(text.back()))
        text.pop_back();
}

void moveWord(std::vector<char16_t>& word, std::vector<char16_t>& result)
{
    result.insert(result.end(), word.begin(), word.end());
    word.clear();
}

/// The longest line's end and the last letter of the text: a last letter
/// drawn wider than it advances widens the content by its reach, whichever
/// line it ends. Line breaks and missing characters have no definition to
/// reach with and are not counted as letters here.
struct ContentWidth {
    int longestLine = 0;
    int lastAdvance = 0;
    float lastWidth = 0.0f;

    // Both terms are in pixels: the stored width is in points and is scaled first. With a longest
    // line of 30, a last advance of 10 and a drawn width of 12, the result is 30 - 10 + 12 = 32; a
    // drawn width of 10 or less leaves 30.
    float width(float scaleFactor) const
    {
        const float drawn = lastWidth * scaleFactor;
        return drawn > static_cast<float>(lastAdvance) ? static_cast<float>(longestLine - lastAdvance) + drawn
                                                        : static_cast<float>(longestLine);
    }
};

} // namespace

void LabelLayout::setText(std::vector<char16_t> text, const Font* font)
{
    _text = std::move(text);
    // The last unit is left out of the count, so "ab\n" is one line and "a\nb" is two. The empty
    // case is split off because end() - 1 needs at least one unit.
    _lineCount = _text.empty() ? 0 : 1 + static_cast<int>(std::count(_text.begin(), _text.end() - 1, LINE_BREAK));
    _kerning.reset();
    if (font && !_text.empty()) {
        // The font is handed a pointer without a length, so it gets a copy that ends in a zero
        // unit; _text itself stays unterminated.
        std::vector<char16_t> terminated(_text);
        terminated.push_back(0);
        int units = 0;
        _kerning = font->getHorizontalKerningForTextUTF16(terminated.data(), units);
        // kerningAt indexes this array by text position without a bounds check, so it is kept only
        // when it covers exactly as many units as the text.
        if (units != static_cast<int>(_text.size()))
            _kerning.reset(); // a 0 unit inside the text: no trustworthy kerning
    }
}

int LabelLayout::kerningAt(std::size_t index) const
{
    return _kerning ? _kerning[index] : 0;
}

bool LabelLayout::createLetters(const FontAtlas& atlas, const Metrics& metrics)
{
    _letters.clear();
    _contentSize = Size();
    if (_text.empty())
        return false;
    const float s = metrics.scaleFactor;
    const float h = metrics.lineHeight;
    // Heights here are whole pixels. The pen starts at the top of the block and moves down one
    // line height per break, towards the label's bottom at 0.
    int totalHeight = static_cast<int>(static_cast<float>(_lineCount) * h);
    int penY = totalHeight;
    const float boxHeight = static_cast<float>(metrics.labelHeight) * s;
    if (metrics.labelHeight != 0) {
        // Only whole lines count towards the block that is centred. With a box of 50 and lines of
        // 20, three lines (60) are cut to int(50 / 20) * 20 = 40, and MIDDLE starts the pen at (50
        // + 40) / 2 = 45. The check on h avoids a division by zero.
        if (static_cast<float>(totalHeight) > boxHeight && h > 0.0f)
            totalHeight = static_cast<int>(static_cast<float>(static_cast<int>(boxHeight / h)) * h);
        if (metrics.verticalAlignment == TOP)
            penY = static_cast<int>(boxHeight);
        else if (metrics.verticalAlignment == MIDDLE)
            penY = static_cast<int>((boxHeight + static_cast<float>(totalHeight)) / 2);
    }

    _letters.reserve(_text.size());
    int penX = 0;
    ContentWidth contentWidth;
    for (std::size_t i = 0; i < _text.size(); ++i) {
        const char16_t unit = _text[i];
        LabelLetter letter;
        if (unit == LINE_BREAK) {
            penX = 0;
            penY = static_cast<int>(static_cast<float>(penY) - h);
            // A break gets a letter too, so that _letters[i] keeps describing _text[i]; wrapLines
            // and alignLines depend on that match.
            letter.definition.character = unit;
            _letters.push_back(letter);
            // Stops once less than a full line is left below the pen. From 50 with lines of 20 the
            // pen goes to 30, then to 10, so two lines are placed. After this _letters can be
            // shorter than _text.
            if (static_cast<float>(penY) < h)
                break;
            continue;
        }
        AtlasLetter& definition = letter.definition;
        if (!atlas.getLetterDefinition(unit, definition)) {
            definition.offsetX = definition.offsetY = -1.0f;
            definition.xAdvance = -1;
        }
        definition.character = unit;
        const int kerning = kerningAt(i);
        // The sum is made in whole pixels and then converted to points: pen 10, kerning -1, offset
        // 2 and a scale factor of 2 give x = 5.5.
        letter.position = Point(static_cast<float>(kerning + static_cast<int>(definition.offsetX) + penX) / s,
                                static_cast<float>(penY - static_cast<int>(definition.offsetY)) / s);
        letter.size = Size(definition.width, definition.height);
        _letters.push_back(letter);
        if (!definition.valid) {
            log("Label: can't find letter definition in font file for letter: U+%04X", static_cast<unsigned>(unit));
            // Skipping the rest keeps the pen where it was and leaves the last valid letter in
            // charge of the content width.
            continue;
        }
        penX += kerning + definition.xAdvance;
        contentWidth.longestLine = std::max(contentWidth.longestLine, penX);
        contentWidth.lastAdvance = definition.xAdvance;
        contentWidth.lastWidth = definition.width;
    }
    const float height = metrics.labelHeight != 0 ? boxHeight : static_cast<float>(totalHeight);
    _contentSize = Size(contentWidth.width(s) / s, height / s);
    return true;
}

// Finished text collects in result while word holds the run that may still move to the next line.
// Widths come from the unwrapped positions of the last createLetters, measured from lineStartX, so
// a new line needs no new layout while the walk goes on.
bool LabelLayout::wrapLines(float maxLineWidth, float scaleX, const Font* font)
{
    std::vector<char16_t> result;
    std::vector<char16_t> word;
    std::optional<float> lineStartX;
    std::optional<float> wordStartX;
    // createLetters may have stopped before the end of the text, so the walk is bounded by both
    // lengths.
    const std::size_t count = std::min(_letters.size(), _text.size());
    for (std::size_t i = 0; i < count; ++i) {
        const LabelLetter& letter = _letters[i];
        const char16_t unit = _text[i];
        if (!letter.definition.valid) {
            if (unit == LINE_BREAK) {
                trimTrailingSpaces(word);
                word.push_back(LINE_BREAK);
                moveWord(word, result);
                lineStartX.reset();
                wordStartX.reset();
            }
            continue;
        }
        // Runs a second time only after a CJK break, to place the same character on the new line.
        // By then it is the first of its line and is accepted at any width, which ends the loop.
        for (;;) {
            const bool firstOfLine = !lineStartX && word.empty();
            if (!wordStartX)
                wordStartX = letter.position.x * scaleX;
            if (!lineStartX)
                lineStartX = wordStartX;
            if (isUnicodeSpace(unit)) {
                word.push_back(unit);
                moveWord(word, result);
                wordStartX.reset();
                break;
            }
            const bool cjk = isCjkCharacter(unit);
            // A change from CJK to another script is also a place to break: the CJK run is
            // committed, and the new unit begins a word that can move down without it.
            if (!cjk && !word.empty() && isCjkCharacter(word.back())) {
                moveWord(word, result);
                word.push_back(unit);
                wordStartX = letter.position.x * scaleX;
                break;
            }
            const float right = (letter.position.x + letter.size.width) * scaleX - *lineStartX;
            if (right <= maxLineWidth || (cjk && firstOfLine)) {
                word.push_back(unit);
                break;
            }
            if (!cjk) {
                // The word in progress moves to the next line whole.
                word.push_back(unit);
                trimTrailingSpacesKeepingBreaks(result);
                if (!result.empty() && result.back() != LINE_BREAK)
                    result.push_back(LINE_BREAK);
                // wordStartX is kept, so the next letter measures the new line from the start of
                // the moved word. For "aaa bbb" with letters 10 wide and a maximum of 60, the last
                // b ends at 70; the space is dropped, a break is added, and the new line starts at
                // x = 40.
                lineStartX.reset();
                break;
            }
            // CJK breaks right before this character, which then starts the next line.
            trimTrailingSpaces(word);
            word.push_back(LINE_BREAK);
            moveWord(word, result);
            lineStartX.reset();
            wordStartX.reset();
        }
    }
    // The last word has no space or break after it to commit it.
    moveWord(word, result);
    // Compared before the move empties result. setText then renews the kerning and line count,
    // whose old values belong to the old indices.
    const bool changed = result != _text;
    setText(std::move(result), font);
    return changed;
}

// Each line's width is the right edge of its last letter, so this expects letters fresh from
// createLetters: a 60 wide line centred in 100 moves by 20, and a second call would move it by
// another 10.
void LabelLayout::alignLines(HAlignment alignment, float labelWidth)
{
    _contentSize.width = std::max(_contentSize.width, labelWidth);
    std::size_t lineStart = 0;
    // Runs one step past the last unit so that a final line without a break is handled as well.
    for (std::size_t i = 0; i <= _text.size(); ++i) {
        if (i < _text.size() && _text[i] != LINE_BREAK)
            continue;
        const std::size_t lineEnd = std::min(i, _letters.size());
        if (lineEnd > lineStart && _letters[lineEnd - 1].definition.valid && lineEnd == i) {
            const LabelLetter& last = _letters[lineEnd - 1];
            const float lineWidth = last.position.x + last.size.width;
            float shift = _contentSize.width - lineWidth;
            if (alignment == CENTER)
                shift /= 2;
            if (shift != 0.0f && alignment != LEFT) {
                for (std::size_t j = lineStart; j < lineEnd; ++j)
                    _letters[j].position.x += shift;
            }
        }
        lineStart = i + 1;
    }
}

} // namespace engine
