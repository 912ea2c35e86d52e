/*
 * Feeds pieces of a byte stream to ConsoleLineReader and compares the events it reports with a
 * table. The events helper acts like a receiving loop, offering the rest of a piece and moving on
 * by the number of bytes consumed. One reader serves all pieces of a case, so lines and names may
 * be split across them.
 */
#include "engine/platform/ConsoleLineReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Reader = engine::ConsoleLineReader;

/// Feed `pieces` one after the other; one entry per event: the line, "<too long>" or "<stream>".
std::vector<std::string> events(const std::vector<std::string>& pieces)
{
    // The name given here is the command whose following blank switches the reader to streaming.
    Reader reader("upload");
    std::vector<std::string> seen;
    for (const std::string& piece : pieces) {
        const char* bytes = piece.data();
        std::size_t length = piece.size();
        // One piece can hold several events, so it is offered again until used up: "help\nfps
        // on\n" yields two lines. The loop relies on take consuming something each time.
        while (length > 0) {
            Reader::Result result = reader.take(bytes, length);
            bytes += result.consumed;
            length -= result.consumed;
            if (result.event == Reader::Event::LINE)
                seen.push_back(reader.line());
            else if (result.event == Reader::Event::TOO_LONG)
                seen.push_back("<too long>");
            else if (result.event == Reader::Event::STREAMING)
                seen.push_back("<stream>");
        }
    }
    return seen;
}

struct ReaderCase {
    const char* name;
    std::vector<std::string> pieces;
    std::vector<std::string> events;
};

class ConsoleLineReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ConsoleLineReaderTest, CutsTheStreamIntoEvents)
{
    EXPECT_EQ(events(GetParam().pieces), GetParam().events);
}

// The limit excludes the line feed. An overlong line is reported once and the rest of it skipped,
// so "b" yields nothing and "fps" is the next line. In the stream case the event comes with the
// blank in "ad ", and "name" adds no further event.
INSTANTIATE_TEST_SUITE_P(
    Streams, ConsoleLineReaderTest,
    ::testing::Values(
        ReaderCase{"TwoLinesInOnePiece", {"help\nfps on\n"}, {"help", "fps on"}},
        ReaderCase{"ALineInPieces", {"he", "lp", "\n"}, {"help"}},
        ReaderCase{"CarriageReturnDropped", {"help\r\n", "\r\n"}, {"help", ""}},
        ReaderCase{"NoLineFeedNoLine", {"help"}, {}},
        ReaderCase{"ExactlyTheLimit", {std::string(Reader::MAX_LINE, 'a') + "\n"},
                   {std::string(Reader::MAX_LINE, 'a')}},
        ReaderCase{"OneOverTheLimit", {std::string(Reader::MAX_LINE + 1, 'a'), "b\nfps\n"}, {"<too long>", "fps"}},
        ReaderCase{"StreamStartsAtTheBlank", {"uplo", "ad ", "name"}, {"<stream>"}},
        ReaderCase{"OnlyTheNameStartsAStream", {"uploads x\n", "upload\n", " upload x\n"},
                   {"uploads x", "upload", " upload x"}}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

} // namespace
