#include "engine/base/TextParsing.h"

#include <gtest/gtest.h>

using engine::Point;
using engine::Rect;
using engine::Size;

namespace {

struct PairCase {
    const char* text;
    float first;
    float second;
};

// Every malformed pair must give (0, 0), never half a result.
const PairCase PAIR_CASES[] = {
    {"{3.5,-2}", 3.5f, -2.0f},
    {"{ 7 , 8 }", 7.0f, 8.0f},       // atof skips leading blanks, ignores the rest
    {"junk{1,2}junk", 1.0f, 2.0f},   // only the braces count
    {"{a,2}", 0.0f, 2.0f},           // a piece without a number is 0, not a failure
    {"{1e2,.5x}", 100.0f, 0.5f},
    {"", 0.0f, 0.0f},
    {"1,2", 0.0f, 0.0f},
    {"{1,2,3}", 0.0f, 0.0f},
    {"{1}", 0.0f, 0.0f},
    {"{,2}", 0.0f, 0.0f},
    {"{1,}", 0.0f, 0.0f},
    {"{1,,2}", 0.0f, 0.0f},          // empty pieces are kept, so three pieces
    {"{}", 0.0f, 0.0f},
    {"{1,2", 0.0f, 0.0f},
    {"1,2}", 0.0f, 0.0f},
    {"}1,2{", 0.0f, 0.0f},           // closing brace before the opening one
    {"{{1,2}", 0.0f, 0.0f},          // a brace inside
};

TEST(TextParsingTest, PointAndSizeReadTheSamePairs)
{
    for (const PairCase& c : PAIR_CASES) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(engine::parsePoint(c.text), Point(c.first, c.second));
        EXPECT_EQ(engine::parseSize(c.text), Size(c.first, c.second));
    }
}

TEST(TextParsingTest, Rectangles)
{
    struct Case {
        const char* text;
        Rect expected;
    };
    const Case cases[] = {
        {"{{0,0},{64,32}}", Rect(0, 0, 64, 32)},
        {"{{1.5,-2},{3,4}}", Rect(1.5f, -2, 3, 4)},
        {"{ {1,2} , {3,4} }", Rect(1, 2, 3, 4)},
        {"{{0,0},{64,32}", Rect::ZERO},     // the last closing brace is missing
        {"", Rect::ZERO},
        {"{{0,0}{64,32}}", Rect::ZERO},     // no comma between the two pairs
        {"{{0,0,1},{64,32}}", Rect::ZERO},  // a bad point spoils the whole
        {"{{0,0},{64}}", Rect::ZERO},       // a bad size too
        {"{0,0},{64,32}}", Rect::ZERO},     // without the outer brace the point loses its own
        {"}}}", Rect::ZERO},
        // The closing braces count from the start of the text, not from the first "{".
        {"}{{1,2},{3,4}}", Rect::ZERO},
        {"}}}{{1,2},{3,4}}", Rect::ZERO},
        {"{{1,2},{3,4}}}", Rect(1, 2, 3, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Rect r = engine::parseRect(c.text);
        EXPECT_EQ(r.origin, c.expected.origin);
        EXPECT_EQ(r.size, c.expected.size);
    }
}

} // namespace
