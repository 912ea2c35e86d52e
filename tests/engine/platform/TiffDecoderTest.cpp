/*
 * Checks the seek and read steps that let a TIFF be taken from memory as if it were a file. Both
 * work on a TiffMemorySource of bytes, length and position, and a step that fails leaves the
 * position alone.
 */
#include "engine/platform/TiffDecoder.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using engine::TiffMemorySource;

const unsigned char BYTES[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

TEST(TiffDecoderTest, SeeksOnlyInsideTheBytes)
{
    // Valid targets are 0 to 9, so 5 + 5 = 10 fails just as 10 from the start does. The huge
    // offset would overflow if simply added to 4, and must not wrap round into range.
    struct Case {
        const char* name;
        int64_t start;
        int64_t offset;
        int whence;
        int64_t expected; // -1: fails, position unchanged
    } cases[] = {
        {"from the start", 0, 5, SEEK_SET, 5},
        {"to the length", 0, 10, SEEK_SET, -1},
        {"before the start", 3, -1, SEEK_SET, -1},
        {"back from the current", 5, -3, SEEK_CUR, 2},
        {"past the end from the current", 5, 5, SEEK_CUR, -1},
        {"last byte from the end", 4, -1, SEEK_END, 9},
        {"first byte from the end", 4, -10, SEEK_END, 0},
        {"before the start from the end", 4, -11, SEEK_END, -1},
        {"the end itself", 4, 0, SEEK_END, -1},
        {"huge offset", 4, INT64_MAX, SEEK_CUR, -1},
        {"unknown origin", 4, 1, 7, -1},
    };
    for (const Case& c : cases) {
        TiffMemorySource source{BYTES, 10, c.start};
        EXPECT_EQ(engine::seekTiffMemory(source, c.offset, c.whence), c.expected) << c.name;
        EXPECT_EQ(source.position, c.expected >= 0 ? c.expected : c.start) << c.name;
    }
}

TEST(TiffDecoderTest, ReadsCopyAndAdvanceOrCopyNothingPastTheEnd)
{
    // Three bytes are left from 7. Asking for four gives 0 and not a partial 3, while asking for
    // exactly three leaves the position at the length, where no seek may go.
    TiffMemorySource source{BYTES, 10, 7};
    unsigned char out[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_EQ(engine::readTiffMemory(source, out, 4), 0);
    EXPECT_EQ(source.position, 7);
    EXPECT_EQ(out[0], 0xAA);
    EXPECT_EQ(engine::readTiffMemory(source, out, 3), 3);
    EXPECT_EQ(source.position, 10);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[2], 9);
    EXPECT_EQ(engine::readTiffMemory(source, out, -1), 0);
}

} // namespace
