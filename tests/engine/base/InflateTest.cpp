/*
 * Checks decompression against streams the test builds itself with zlib, so the expected output is
 * known byte for byte. deflateRepeated packs ordinary data as gzip or zlib, and zerosStream
 * assembles very large zlib streams cheaply for the size limit. Most results go through inflated,
 * which turns the output buffer into a string, frees it, and maps a zero length to "<failed>". The
 * damaged streams also go straight to inflateGrowing, because only that call shows the zlib
 * status.
 */
#include "engine/base/Inflate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <zlib.h>

namespace {

// Adding 16 to the window bits tells zlib to write a gzip header and trailer instead of its own.
constexpr int GZIP_WINDOW_BITS = 15 + 16;
constexpr int ZLIB_WINDOW_BITS = 15;

/// `repeat` copies of `chunk` deflated as one gzip or zlib stream.
std::string deflateRepeated(const std::string& chunk, size_t repeat, int windowBits)
{
    // The zeroed allocator fields make zlib use its default allocation functions.
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out;
    unsigned char buffer[65536];
    // Runs one round more than `repeat`: the extra one has no input and only finishes the stream.
    // With repeat 1, round 0 feeds the chunk and round 1 writes the end.
    for (size_t i = 0; i <= repeat; ++i) {
        bool last = i == repeat;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.data()));
        stream.avail_in = last ? 0 : static_cast<uInt>(chunk.size());
        // A completely filled buffer may mean that more output is waiting, so deflate is called
        // again until it leaves room.
        do {
            stream.next_out = buffer;
            stream.avail_out = sizeof(buffer);
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(reinterpret_cast<char*>(buffer), sizeof(buffer) - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return out;
}

// The i * 7 term alone repeats every 256 bytes; i / 1000 shifts it by one after each 1000 bytes,
// so misplaced stretches of output are more likely to show.
std::string patterned(size_t size)
{
    std::string text(size, '\0');
    for (size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>((i * 7 + i / 1000) & 0xFF);
    return text;
}

const unsigned char* bytesOf(const std::string& text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

/// inflateAll of `packed`, as text ("<failed>" when it gave nothing).
std::string inflated(const std::string& packed)
{
    // Starts as a non-null dummy, so that the null check below proves a failing call stored null
    // itself.
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    ssize_t length = engine::inflateAll(bytesOf(packed), static_cast<ssize_t>(packed.size()), &out);
    if (length == 0) {
        EXPECT_EQ(out, nullptr);
        return "<failed>";
    }
    std::string text(reinterpret_cast<char*>(out), static_cast<size_t>(length));
    std::free(out);
    return text;
}

TEST(InflateTest, GzipDetection)
{
    struct Case {
        std::string bytes;
        bool gzip;
    };
    // The one-byte and empty inputs check that the length is respected, and the swapped pair that
    // the order of the two bytes matters.
    const Case cases[] = {
        {"\x1f\x8b", true}, {"\x1f\x8b\x08", true}, {"\x1f", false}, {"", false}, {"\x8b\x1f", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::isGzip(bytesOf(c.bytes), static_cast<ssize_t>(c.bytes.size())), c.gzip);
}

TEST(InflateTest, GzipAndZlibStreamsInflateThroughDoublings)
{
    // Doubling 262144 twice gives 1048576, the first such size that holds these 1000000 bytes.
    const std::string plain = patterned(1000000); // well above the first 262144-byte buffer
    EXPECT_EQ(inflated(deflateRepeated(plain, 1, GZIP_WINDOW_BITS)), plain);
    EXPECT_EQ(inflated(deflateRepeated(plain, 1, ZLIB_WINDOW_BITS)), plain);
    EXPECT_EQ(inflated(deflateRepeated("small", 1, GZIP_WINDOW_BITS)), "small");
    const std::string exact(262144, 'e');
    EXPECT_EQ(inflated(deflateRepeated(exact, 1, GZIP_WINDOW_BITS)), exact) << "output that fills the first buffer";
}

TEST(InflateTest, DamagedStreamsFailWithTheirError)
{
    const std::string packed = deflateRepeated(patterned(600000), 1, GZIP_WINDOW_BITS);
    std::string corrupted = packed;
    // The gzip trailer is four checksum bytes followed by four length bytes, so the sixth byte
    // from the end hits the checksum and leaves the length correct.
    corrupted[packed.size() - 6] ^= 0x55; // inside the trailer's checksum
    struct Case {
        const char* what;
        std::string bytes;
        int status;
    };
    // The first two inputs are valid as far as they go and merely run out, hence the buffer error;
    // the other two contain wrong bytes, hence the data error.
    const Case cases[] = {
        {"truncated", packed.substr(0, packed.size() / 2), Z_BUF_ERROR},
        {"header only", packed.substr(0, 10), Z_BUF_ERROR},
        {"garbage", "this is not compressed at all", Z_DATA_ERROR},
        {"bad checksum", corrupted, Z_DATA_ERROR},
    };
    for (const Case& c : cases) {
        unsigned char* out = nullptr;
        ssize_t outLength = -1;
        EXPECT_EQ(engine::inflateGrowing(bytesOf(c.bytes), static_cast<ssize_t>(c.bytes.size()), &out, &outLength,
                                         1024),
                  c.status)
            << c.what;
        // free accepts null, so this holds whether or not the failed call left a buffer.
        std::free(out);
        EXPECT_EQ(inflated(c.bytes), "<failed>") << c.what;
    }
    EXPECT_EQ(inflated(""), "<failed>");
}

/// A zlib stream of `megabytes` MiB of zeros, assembled from one repeated
/// fully-flushed block so that building it costs no more than two blocks.
std::string zerosStream(size_t megabytes)
{
    const std::string zeros(1 << 20, '\0');
    z_stream stream{};
    deflateInit(&stream, Z_BEST_SPEED);
    // Makes a single deflate call, so its output must fit into 64 KiB. A MiB of zeros compresses
    // to far less than that.
    auto step = [&](uInt inputSize, int flush) {
        std::string out(1 << 16, '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        stream.avail_in = inputSize;
        stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
        stream.avail_out = static_cast<uInt>(out.size());
        deflate(&stream, flush);
        out.resize(out.size() - stream.avail_out);
        return out;
    };
    // The first block also carries the zlib header, so it can't be the one that is repeated.
    std::string packed = step(static_cast<uInt>(zeros.size()), Z_FULL_FLUSH);
    // After a full flush the compressor starts afresh, so every further MiB
    // of zeros compresses to the same bytes.
    const std::string block = step(static_cast<uInt>(zeros.size()), Z_FULL_FLUSH);
    // Starts at 2 because the first block and the `block` added on return already count. For 3 MiB
    // the loop appends once: 1 + 1 + 1. Sizes below 2 would come out as 2.
    for (size_t i = 2; i < megabytes; ++i)
        packed += block;
    std::string tail = step(0, Z_FINISH);
    deflateEnd(&stream);
    uLong oneMegabyte = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(zeros.data()),
                                static_cast<uInt>(zeros.size()));
    // Combines the checksum of one MiB with itself instead of hashing all the data; 3 MiB take two
    // combinations.
    uLong checksum = oneMegabyte;
    for (size_t i = 1; i < megabytes; ++i)
        checksum = adler32_combine(checksum, oneMegabyte, static_cast<z_off_t>(zeros.size()));
    // The compressor saw only two MiB, so the checksum it wrote doesn't cover the repeated blocks.
    // The stream's last four bytes are replaced by the combined value, highest byte first.
    tail.replace(tail.size() - 4, 4, {static_cast<char>(checksum >> 24), static_cast<char>(checksum >> 16),
                                      static_cast<char>(checksum >> 8), static_cast<char>(checksum)});
    return packed + block + tail;
}

TEST(InflateTest, OutputIsCapped)
{
    // Converts bytes to MiB. The exact comparison below works only while the cap is a whole number
    // of MiB.
    const size_t megabytesAtTheCap = engine::MAX_UNPACKED_SIZE >> 20;
    EXPECT_EQ(inflated(zerosStream(megabytesAtTheCap + 1)), "<failed>");
    // The limit is inclusive: one MiB more fails above, while output of exactly the cap succeeds.
    std::string atTheCap = zerosStream(megabytesAtTheCap);
    unsigned char* out = nullptr;
    EXPECT_EQ(engine::inflateAll(bytesOf(atTheCap), static_cast<ssize_t>(atTheCap.size()), &out),
              static_cast<ssize_t>(engine::MAX_UNPACKED_SIZE));
    std::free(out);
    atTheCap = zerosStream(3);
    EXPECT_EQ(inflated(atTheCap), std::string(3 << 20, '\0')) << "the assembled stream is sound";
}

} // namespace
