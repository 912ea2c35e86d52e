/*
 * Checks how Image recognises, unwraps and decodes files, mostly through tables of cases. Fixtures
 * build the bytes, decode() hands them to a fresh image, and the test compares file type, pixel
 * format, size and pixels with values worked out by hand. Broken input is covered by cutting files
 * at successive lengths and by changing single bytes. Two process-wide singletons affect results:
 * the Configuration holds the driver's abilities, and FileUtils holds the asset key and extension.
 * Tests that change either one reset it afterwards, so the others see the defaults.
 */
#include "engine/platform/Image.h"

#include "ImageFixtures.h"
#include "engine/base/Configuration.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "support/FixedGLQueries.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>

namespace {

using namespace image_fixtures;
using engine::Image;
using engine::RefPtr;
using Format = engine::Image::Format;
using PixelFormat = engine::PixelFormat;

// A fresh image, released with its handle as the engine's callers hold one.
RefPtr<Image> newImage()
{
    return RefPtr<Image>::adopt(new Image());
}

// Runs the whole path from memory: unwrapping, detection and decoding. The result is the image's
// own success flag, and the image stays available for checks after a failure.
bool decode(Image& image, const Bytes& bytes)
{
    return image.initWithImageData(bytes.data(), static_cast<ssize_t>(bytes.size()));
}

// Copies the pixels out, so that comparing two results compares contents and not addresses.
Bytes pixelsOf(const Image* image)
{
    return Bytes(image->getData(), image->getData() + image->getDataLength());
}

// The length is passed explicitly because several signatures contain zero bytes, at which a C
// string would end.
Bytes bytesOfText(const char* text, size_t length)
{
    return Bytes(text, text + length);
}

// A small RGBA picture with four distinct pixels, for the formats that keep
// pixels exactly.
const Bytes RGBA_2X2 = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40};

// The smallest useful PNG here: one row of two RGB pixels. Tests use it where the wrapper or the
// loading path matters more than the picture.
Bytes rgbPng()
{
    return encodePng({PNG_COLOR_TYPE_RGB, 8, 2, 1, {1, 2, 3, 4, 5, 6}, {}, {}});
}

// One colour repeated. A flat picture passes through JPEG almost unchanged, so its decoded bytes
// can be predicted.
Bytes flatPixels(int count, const Bytes& pixel)
{
    Bytes out;
    for (int i = 0; i < count; ++i)
        append(out, pixel);
    return out;
}

TEST(ImageTest, StartsEmpty)
{
    auto image = newImage();
    EXPECT_EQ(image->getData(), nullptr);
    EXPECT_EQ(image->getDataLength(), 0);
    EXPECT_EQ(image->getWidth(), 0);
    EXPECT_EQ(image->getHeight(), 0);
    EXPECT_EQ(image->getFileType(), Format::UNKNOWN);
    // Pins the numeric value as well as the name, so inserting or reordering enumerators before
    // UNKNOWN fails here.
    EXPECT_EQ(static_cast<int>(image->getFileType()), 10);
    EXPECT_EQ(image->getRenderFormat(), PixelFormat::NONE);
    EXPECT_FALSE(image->isPremultipliedAlpha());
    EXPECT_EQ(image->getMipmapCount(), 0);
    // The first mipmap entry can be read even when the count is 0, and its address is then null.
    EXPECT_EQ(image->getMipmaps()[0].address, nullptr);
    EXPECT_TRUE(image->hasPremultiplyInfo());
    EXPECT_EQ(image->getFilePath(), "");
    EXPECT_FALSE(image->isCompressed());
}

// Pairs of cases sit on both sides of a length limit. PNG, JPEG, TIFF and WebP need at least one
// byte beyond their signature: 8 bytes of PNG signature stay UNKNOWN and 9 are PNG. DDS and KTX
// are accepted at exactly 4 bytes, while the PVR and PKM cases need their full headers of 52 and
// 16 bytes.
TEST(ImageTest, DetectsFormatsByMagicBytesAndLength)
{
    const Bytes png = bytesOfText("\x89PNG\r\n\x1A\n", 8);
    Bytes pngPlusOne = png;
    pngPlusOne.push_back(0);
    // The version 2 tag sits at offset 44, and version 3 is known by its first word instead, so
    // each gets a buffer that carries just its own mark.
    Bytes pvrTag(52, 0);
    std::memcpy(pvrTag.data() + 44, "PVR!", 4);
    Bytes pvrV3Word(52, 0);
    putBigEndian32(pvrV3Word, 0, 0x50565203);
    // Carries two valid marks, the PNG signature at the start and the PVR tag at 44, to fix which
    // check wins.
    Bytes pngWithPvrTag = pvrTag;
    std::memcpy(pngWithPvrTag.data(), png.data(), 8);
    struct Case {
        const char* name;
        Bytes bytes;
        Format expected;
    } cases[] = {
        {"png with one more byte", pngPlusOne, Format::PNG},
        {"png signature alone", png, Format::UNKNOWN},
        {"jpeg of 5 bytes", {0xFF, 0xD8, 0xFF, 0xE0, 0}, Format::JPEG},
        {"jpeg of exactly 4 bytes", {0xFF, 0xD8, 0xFF, 0xE0}, Format::UNKNOWN},
        {"tiff little-endian", bytesOfText("II\x2A\x00\x08", 5), Format::TIFF},
        {"tiff big-endian", bytesOfText("MM\x00\x2A\x00", 5), Format::TIFF},
        {"tiff of exactly 4 bytes", bytesOfText("II\x2A\x00", 4), Format::UNKNOWN},
        {"webp of 13 bytes", bytesOfText("RIFF\0\0\0\0WEBPV", 13), Format::WEBP},
        {"webp of exactly 12 bytes", bytesOfText("RIFF\0\0\0\0WEBP", 12), Format::UNKNOWN},
        {"riff that is not webp", bytesOfText("RIFF\0\0\0\0WAVEf", 13), Format::UNKNOWN},
        {"one byte", {0x89}, Format::UNKNOWN},
        {"pvr version 2 tag", pvrTag, Format::PVR},
        {"pvr version 2 tag in 51 bytes", truncated(pvrTag, 51), Format::UNKNOWN},
        {"pvr version 3 word", pvrV3Word, Format::PVR},
        {"pkm header", pkm(4, 4, 4, 4, {}), Format::ETC},
        {"pkm header of 15 bytes", truncated(pkm(4, 4, 4, 4, {}), 15), Format::UNKNOWN},
        {"dds of 4 bytes", bytesOfText("DDS ", 4), Format::S3TC},
        {"dds of 3 bytes", bytesOfText("DDS", 3), Format::UNKNOWN},
        {"ktx of 4 bytes", bytesOfText("\xABKTX", 4), Format::ATITC},
        {"ktx of 3 bytes", bytesOfText("\xABKT", 3), Format::UNKNOWN},
        {"png before everything else", pngWithPvrTag, Format::PNG},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Image::detectFormat(c.bytes.data(), static_cast<ssize_t>(c.bytes.size())), c.expected) << c.name;
    // A length of 9 would be enough for a PNG, so the null pointer itself has to be what is
    // refused.
    EXPECT_EQ(Image::detectFormat(nullptr, 9), Format::UNKNOWN);
}

TEST(ImageTest, DecodesEveryPngColourTypeToEightBitSamples)
{
    const Bytes palette = {10, 20, 30, 40, 50, 60};
    // Narrow samples are stretched to the full range: 1-bit 0xA0 is 1010 and gives 255, 0, 255, 0,
    // and 4-bit 0x3C gives 3 × 17 = 0x33 and 12 × 17 = 0xCC. 16-bit samples keep their high byte,
    // so 0x01FF becomes 1 where rounding would give 2. A tRNS value adds an alpha channel, 0 for
    // the matching sample and 255 for others. Palette entries without an alpha of their own are
    // opaque: {128} covers entry 0, and entry 1 gets 255.
    struct Case {
        const char* name;
        PngSpec spec;
        PixelFormat format;
        Bytes pixels;
    } cases[] = {
        {"grey 8", {PNG_COLOR_TYPE_GRAY, 8, 2, 1, {0x10, 0xF0}, {}, {}}, PixelFormat::I8, {0x10, 0xF0}},
        {"grey 1", {PNG_COLOR_TYPE_GRAY, 1, 4, 1, {0xA0}, {}, {}}, PixelFormat::I8, {255, 0, 255, 0}},
        {"grey 4", {PNG_COLOR_TYPE_GRAY, 4, 2, 1, {0x3C}, {}, {}}, PixelFormat::I8, {0x33, 0xCC}},
        {"grey 16", {PNG_COLOR_TYPE_GRAY, 16, 1, 1, {0x12, 0x34}, {}, {}}, PixelFormat::I8, {0x12}},
        {"grey with tRNS", {PNG_COLOR_TYPE_GRAY, 8, 2, 1, {5, 9}, {}, {0, 5}}, PixelFormat::AI88, {5, 0, 9, 255}},
        {"grey and alpha", {PNG_COLOR_TYPE_GRAY_ALPHA, 8, 1, 1, {0x40, 0x80}, {}, {}}, PixelFormat::AI88,
         {0x40, 0x80}},
        {"rgb 8", {PNG_COLOR_TYPE_RGB, 8, 1, 2, {1, 2, 3, 4, 5, 6}, {}, {}}, PixelFormat::RGB888, {1, 2, 3, 4, 5, 6}},
        {"rgb 16", {PNG_COLOR_TYPE_RGB, 16, 1, 1, {1, 0xFF, 2, 0xFF, 3, 0xFF}, {}, {}}, PixelFormat::RGB888,
         {1, 2, 3}},
        {"rgb with tRNS", {PNG_COLOR_TYPE_RGB, 8, 2, 1, {1, 2, 3, 7, 8, 9}, {}, {0, 1, 0, 2, 0, 3}},
         PixelFormat::RGBA8888, {1, 2, 3, 0, 7, 8, 9, 255}},
        {"rgba 8", {PNG_COLOR_TYPE_RGB_ALPHA, 8, 1, 1, {200, 100, 50, 128}, {}, {}}, PixelFormat::RGBA8888,
         {200, 100, 50, 128}},
        {"palette 8", {PNG_COLOR_TYPE_PALETTE, 8, 2, 1, {1, 0}, palette, {}}, PixelFormat::RGB888,
         {40, 50, 60, 10, 20, 30}},
        {"palette 1", {PNG_COLOR_TYPE_PALETTE, 1, 3, 1, {0x40}, palette, {}}, PixelFormat::RGB888,
         {10, 20, 30, 40, 50, 60, 10, 20, 30}},
        {"palette with tRNS", {PNG_COLOR_TYPE_PALETTE, 8, 2, 1, {0, 1}, palette, {128}}, PixelFormat::RGBA8888,
         {10, 20, 30, 128, 40, 50, 60, 255}},
    };
    for (const Case& c : cases) {
        // Names the case in the output of a failed check below, which would otherwise show just
        // the line.
        SCOPED_TRACE(c.name);
        auto image = newImage();
        ASSERT_TRUE(decode(*image, encodePng(c.spec)));
        EXPECT_EQ(image->getFileType(), Format::PNG);
        EXPECT_EQ(image->getRenderFormat(), c.format);
        EXPECT_EQ(image->getWidth(), c.spec.width);
        EXPECT_EQ(image->getHeight(), c.spec.height);
        EXPECT_EQ(pixelsOf(image.get()), c.pixels);
        // PNG alpha is left straight: the "rgba 8" case expects 200, 100, 50 beside alpha 128
        // unchanged.
        EXPECT_FALSE(image->isPremultipliedAlpha());
        EXPECT_TRUE(image->hasPremultiplyInfo());
        EXPECT_EQ(image->getMipmapCount(), 0);
        EXPECT_FALSE(image->isCompressed());
    }
}

TEST(ImageTest, RejectsAPngWiderThanTheSideCap)
{
    // At 1 bit per pixel such a wide row needs just 70000 / 8 = 8750 bytes. encodePng throws if
    // libpng refuses to write it, so a false result below comes from the decoder.
    const int width = 70000;
    auto image = newImage();
    EXPECT_FALSE(decode(*image, encodePng({PNG_COLOR_TYPE_GRAY, 1, width, 1, Bytes(width / 8, 0), {}, {}})));
    EXPECT_EQ(image->getData(), nullptr);
}

TEST(ImageTest, DecodesGreyJpegAsOneChannelAndColourAsRgb)
{
    // Component counts 1 and 3 select the grey and the RGB path of encodeJpeg, and the decoder is
    // expected to keep that channel count instead of widening grey to RGB.
    struct Case {
        const char* name;
        int components;
        Bytes pixel;
        PixelFormat format;
    } cases[] = {
        {"grey", 1, {90}, PixelFormat::I8},
        {"colour", 3, {200, 40, 120}, PixelFormat::RGB888},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = newImage();
        ASSERT_TRUE(decode(*image, encodeJpeg(8, 8, c.components, flatPixels(64, c.pixel))));
        EXPECT_EQ(image->getFileType(), Format::JPEG);
        EXPECT_EQ(image->getRenderFormat(), c.format);
        EXPECT_EQ(image->getWidth(), 8);
        EXPECT_EQ(image->getHeight(), 8);
        // An ASSERT, because the loop below indexes by this length and the expected bytes rely on
        // it.
        ASSERT_EQ(image->getDataLength(), 64 * c.components);
        // The expected pixel repeats, so i % components picks the channel: byte 5 of an RGB
        // picture is channel 2. JPEG loses a little in colour conversion and rounding even at
        // quality 100, hence the tolerance of 2.
        for (int i = 0; i < image->getDataLength(); ++i)
            EXPECT_NEAR(image->getData()[i], c.pixel[i % c.components], 2) << "byte " << i;
        EXPECT_FALSE(image->isPremultipliedAlpha());
    }
}

TEST(ImageTest, DecodesTiffToPremultipliedRgbaTopRowFirst)
{
    // The pictures are 1 pixel wide and 2 high with different rows, so a result stored bottom row
    // first would swap the two pixels and fail. Grey is copied to three channels, and pictures
    // without alpha get 255.
    struct Case {
        const char* name;
        int samples;
        Bytes pixels;
        Bytes expected;
    } cases[] = {
        {"grey", 1, {10, 250}, {10, 10, 10, 255, 250, 250, 250, 255}},
        {"rgb", 3, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 255, 4, 5, 6, 255}},
        // Unassociated alpha comes out multiplied in: 200 × 128 / 255 = 100.
        {"rgba", 4, {200, 100, 50, 128, 9, 9, 9, 255}, {100, 50, 25, 128, 9, 9, 9, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = newImage();
        ASSERT_TRUE(decode(*image, encodeTiff(1, 2, c.samples, c.pixels)));
        EXPECT_EQ(image->getFileType(), Format::TIFF);
        EXPECT_EQ(image->getRenderFormat(), PixelFormat::RGBA8888);
        EXPECT_EQ(image->getWidth(), 1);
        EXPECT_EQ(image->getHeight(), 2);
        // The sizes are compared before the loop, which indexes both vectors together. The
        // tolerance of 1 leaves the rounding of the alpha product open: 50 × 128 / 255 is 25.1.
        Bytes pixels = pixelsOf(image.get());
        ASSERT_EQ(pixels.size(), c.expected.size());
        for (size_t i = 0; i < pixels.size(); ++i)
            EXPECT_NEAR(pixels[i], c.expected[i], 1) << "byte " << i;
        EXPECT_TRUE(image->isPremultipliedAlpha());
    }
}

TEST(ImageTest, DecodesLosslessWebpToStraightRgba)
{
    auto image = newImage();
    ASSERT_TRUE(decode(*image, encodeWebpLossless(2, 2, RGBA_2X2)));
    EXPECT_EQ(image->getFileType(), Format::WEBP);
    EXPECT_EQ(image->getRenderFormat(), PixelFormat::RGBA8888);
    EXPECT_EQ(image->getWidth(), 2);
    EXPECT_EQ(image->getHeight(), 2);
    // Lossless WebP may drop the colour of fully transparent pixels.
    Bytes pixels = pixelsOf(image.get());
    // Bytes 0 to 7 and 12 to 15 must match exactly. The third pixel, at 8 to 11, has alpha 0, so
    // just its alpha at byte 11 is compared.
    ASSERT_EQ(pixels.size(), 16u);
    EXPECT_EQ(Bytes(pixels.begin(), pixels.begin() + 8), Bytes(RGBA_2X2.begin(), RGBA_2X2.begin() + 8));
    EXPECT_EQ(pixels[11], 0);
    EXPECT_EQ(Bytes(pixels.begin() + 12, pixels.end()), Bytes(RGBA_2X2.begin() + 12, RGBA_2X2.end()));
    EXPECT_FALSE(image->isPremultipliedAlpha());
}

// The wrapped files must give the same pixels as the plain one, and the file type reported is that
// of the content, not of the wrapper.
TEST(ImageTest, UnwrapsGzipAndZpkBeforeDetection)
{
    const Bytes plain = rgbPng();
    auto reference = newImage();
    ASSERT_TRUE(decode(*reference, plain));
    for (const Bytes& wrapped : {gzip(plain), zpk(plain)}) {
        auto image = newImage();
        ASSERT_TRUE(decode(*image, wrapped));
        EXPECT_EQ(image->getFileType(), Format::PNG);
        EXPECT_EQ(image->getRenderFormat(), PixelFormat::RGB888);
        EXPECT_EQ(pixelsOf(image.get()), pixelsOf(reference.get()));
    }
}

TEST(ImageTest, FailsWhenTheWrapperDoesNotUnpack)
{
    Bytes badZpk = zpk(rgbPng());
    // The compressed data stays intact; just the stated size disagrees with what it unpacks to.
    putBigEndian32(badZpk, 12, 3); // wrong uncompressed length
    // Twenty bytes keep the gzip signature, so the data is still taken for gzip, but the stream
    // breaks off before its end. UNKNOWN shows that detection did not go on to the wrapped PNG.
    for (const Bytes& bytes : {truncated(gzip(rgbPng()), 20), badZpk}) {
        auto image = newImage();
        EXPECT_FALSE(decode(*image, bytes));
        EXPECT_EQ(image->getFileType(), Format::UNKNOWN);
    }
}

TEST(ImageTest, RejectsNullAndEmptyInput)
{
    auto image = newImage();
    const Bytes png = rgbPng();
    EXPECT_FALSE(image->initWithImageData(nullptr, 10));
    EXPECT_FALSE(image->initWithImageData(png.data(), 0));
    // The length is signed, so a negative value can reach the image and has to be refused as well.
    EXPECT_FALSE(image->initWithImageData(png.data(), -1));
}

// Runs the decoder on each shorter prefix of a valid file, starting from 0 bytes. A failed check
// lists the lengths that were wrongly accepted.
TEST(ImageTest, EveryTruncationOfEachFileFailsCleanly)
{
    struct Case {
        const char* name;
        Bytes bytes;
        size_t untouchedTail; // bytes after the pixel data that a decoder need not read
    } cases[] = {
        // The 12-byte IEND chunk follows the pixel data and is not read.
        {"png", encodePng({PNG_COLOR_TYPE_RGB_ALPHA, 8, 2, 2, RGBA_2X2, {}, {}}), 12},
        {"gzip png", gzip(rgbPng()), 0},
        {"jpeg", encodeJpeg(8, 8, 3, flatPixels(64, {200, 40, 120})), 0},
        {"tiff", encodeTiff(2, 2, 4, RGBA_2X2), 0},
        {"webp", encodeWebpLossless(2, 2, RGBA_2X2), 0},
    };
    // A new image per call keeps one attempt from leaving state for the next; the temporary lives
    // until the call to decode has returned.
    auto decodes = [](const Bytes& bytes) { return decode(*newImage(), bytes); };
    for (const Case& c : cases) {
        // The complete file has to decode first, or a decoder that refuses everything would pass
        // the truncation check.
        ASSERT_TRUE(decodes(c.bytes)) << c.name;
        EXPECT_EQ(truncationsThatDecode(c.bytes, decodes, c.untouchedTail), std::vector<size_t>()) << c.name;
    }
}

TEST(ImageTest, DamagedFilesFailCleanly)
{
    const Bytes png = rgbPng();
    const Bytes jpeg = encodeJpeg(8, 8, 3, flatPixels(64, {200, 40, 120}));
    const Bytes tiff = encodeTiff(2, 2, 4, RGBA_2X2);
    const Bytes webp = encodeWebpLossless(2, 2, RGBA_2X2);
    // Each offset hits a chosen field. PNG byte 29 starts the header chunk's CRC: 8 signature
    // bytes, 4 of length, 4 of type and 13 of data come before it. Twenty bytes from the end lies
    // just inside the compressed pixels, ahead of their 4-byte CRC and the 12-byte IEND. TIFF byte
    // 7 is the top byte of a little-endian directory offset, so 0x7F points far past the file.
    // WebP byte 20 follows the 12-byte RIFF header and the 8-byte chunk header.
    struct Case {
        const char* name;
        Bytes bytes;
        size_t offset;
        uint8_t value;
    } cases[] = {
        {"png header chunk crc", png, 29, 0x00},
        {"png pixel data", png, png.size() - 20, 0x55},
        {"jpeg frame marker", jpeg, 2, 0x00},
        {"tiff directory offset", tiff, 7, 0x7F},
        {"webp lossless signature", webp, 20, 0x00},
    };
    for (const Case& c : cases) {
        Bytes damaged = c.bytes;
        // Guarantees a real change: if the byte already holds the chosen value, its complement is
        // written, such as 0xFF for 0x00.
        damaged[c.offset] = damaged[c.offset] == c.value ? static_cast<uint8_t>(~c.value) : c.value;
        auto image = newImage();
        EXPECT_FALSE(decode(*image, damaged)) << c.name;
    }
}

TEST(ImageTest, FilesWithoutMagicBytesAreReadAsTga)
{
    auto image = newImage();
    // An uncompressed true-colour TGA of one pixel. TGA stores blue first, so 3, 2, 1 in the file
    // comes out as red 1, green 2, blue 3.
    ASSERT_TRUE(decode(*image, tga({2, 1, 1, 24, 0, {3, 2, 1}})));
    EXPECT_EQ(image->getFileType(), Format::TGA);
    EXPECT_EQ(pixelsOf(image.get()), (Bytes{1, 2, 3}));
    auto notTga = newImage();
    // The bare PNG signature is one byte short of being detected, so it ends up at the TGA reader
    // too, and its 8 bytes cannot hold the 18-byte header. The file type stays UNKNOWN after that
    // failure.
    EXPECT_FALSE(decode(*notTga, bytesOfText("\x89PNG\r\n\x1A\n", 8)));
    EXPECT_EQ(notTga->getFileType(), Format::UNKNOWN);
}

// The decoders take the driver's abilities from the Configuration; a driver
// with fixed answers stands in for a GL context.
class ImageCapabilityTest : public ::testing::Test {
protected:
    // Each case starts from an unprobed driver, whatever ran before it in this process.
    void SetUp() override { engine::Configuration::destroyInstance(); }
    // Drops the probed abilities, so tests that run later do not inherit this driver.
    void TearDown() override { engine::Configuration::destroyInstance(); }

    // Makes the shared Configuration report the given extensions. It has to run before the decode
    // it is meant to influence; images decoded earlier keep their result.
    static void probe(const char* extensions)
    {
        testing_support::FixedGLQueries queries = testing_support::driverWithExtensions(extensions);
        engine::Configuration::getInstance()->probeGLCapabilities(queries);
    }
};

TEST_F(ImageCapabilityTest, S3tcIsDecodedUnlessTheDriverTakesIt)
{
    // One DXT1 block: two RGB565 end colours, both pure red as 0xF800, then 4 bytes of zero
    // indices. Its 8 bytes cover the whole 4 × 4 picture.
    Bytes block(4, 0);
    putLittleEndian16(block, 0, 0xF800);
    putLittleEndian16(block, 2, 0xF800);
    append(block, Bytes(4, 0));
    const Bytes file = dds(4, 4, 1, "DXT1", block);
    auto software = newImage();
    // No probe has run yet, so the decoder must expand the block itself, and the result counts as
    // uncompressed. The single level is still listed as a mipmap.
    ASSERT_TRUE(decode(*software, file));
    EXPECT_EQ(software->getFileType(), Format::S3TC);
    EXPECT_EQ(software->getRenderFormat(), PixelFormat::RGBA8888);
    EXPECT_FALSE(software->isCompressed());
    EXPECT_EQ(software->getMipmapCount(), 1);

    probe("GL_EXT_texture_compression_s3tc");
    auto hardware = newImage();
    ASSERT_TRUE(decode(*hardware, file));
    EXPECT_EQ(hardware->getRenderFormat(), PixelFormat::S3TC_DXT1);
    EXPECT_TRUE(hardware->isCompressed());
    // The block is kept as stored: 8 bytes, where expanded RGBA would take 4 × 4 × 4 = 64. Level 0
    // points at the start of the image's own data.
    EXPECT_EQ(hardware->getDataLength(), 8);
    EXPECT_EQ(hardware->getMipmaps()[0].address, hardware->getData());
}

TEST_F(ImageCapabilityTest, PvrtcNeedsTheDriver)
{
    // The payload matches 4 bits per pixel: 8 × 8 × 4 / 8 = 32 bytes.
    const Bytes file = pvrV2(8, 8, 0x19, Bytes(32, 0));
    auto without = newImage();
    EXPECT_FALSE(decode(*without, file));
    // The type is already set when decoding is refused, so a failed image can still report what
    // kind of file it was.
    EXPECT_EQ(without->getFileType(), Format::PVR);

    probe("GL_IMG_texture_compression_pvrtc");
    auto with = newImage();
    ASSERT_TRUE(decode(*with, file));
    EXPECT_EQ(with->getRenderFormat(), PixelFormat::PVRTC4A);
    EXPECT_TRUE(with->isCompressed());
    // An image that starts out with premultiply information loses it here: this file does not
    // settle whether its colours are multiplied by alpha.
    EXPECT_FALSE(with->hasPremultiplyInfo());
}

TEST_F(ImageCapabilityTest, AtitcLevelsKeptForTheDriverHaveNoTableEntry)
{
    // A single level of 8 bytes, one block for the 4 × 4 picture, with no key-value data.
    const Bytes file = ktx(0x8C92, 4, 4, 1, {}, {Bytes(8, 0)});
    probe("GL_AMD_compressed_ATC_texture");
    auto image = newImage();
    ASSERT_TRUE(decode(*image, file));
    EXPECT_EQ(image->getFileType(), Format::ATITC);
    EXPECT_EQ(image->getRenderFormat(), PixelFormat::ATC_RGB);
    // isCompressed is expected to be false although the format is ATC_RGB, unlike DXT1 above.
    // Callers cannot rely on it to recognise ATC data.
    EXPECT_FALSE(image->isCompressed());
}

TEST_F(ImageCapabilityTest, EtcIsAlwaysDecodedAndAReportedDriverSupportFails)
{
    // One 8-byte ETC1 block covers the 4 × 4 picture, so the padded and real sides are equal.
    const Bytes file = pkm(4, 4, 4, 4, Bytes(8, 0));
    auto software = newImage();
    ASSERT_TRUE(decode(*software, file));
    EXPECT_EQ(software->getFileType(), Format::ETC);
    EXPECT_EQ(software->getRenderFormat(), PixelFormat::RGB888);
    // The same bytes that decoded a moment ago must now be refused; the reported extension is the
    // one thing that changed.
    probe("GL_OES_compressed_ETC1_RGB8_texture");
    auto hardware = newImage();
    EXPECT_FALSE(decode(*hardware, file));
}

TEST(ImageTest, RawDataIsCopiedAsRgba8888)
{
    const Bytes pixels(16, 0xFF);
    auto image = newImage();
    // The length must cover width × height × 4, here 2 × 2 × 4 = 16. The last argument comes back
    // through isPremultipliedAlpha.
    ASSERT_TRUE(image->initWithRawData(pixels.data(), 16, 2, 2, 8, true));
    EXPECT_EQ(image->getRenderFormat(), PixelFormat::RGBA8888);
    EXPECT_EQ(image->getDataLength(), 16);
    EXPECT_EQ(pixelsOf(image.get()), pixels);
    // The image must own a copy, so the caller may change or free its buffer afterwards.
    EXPECT_NE(image->getData(), pixels.data());
    EXPECT_TRUE(image->isPremultipliedAlpha());
    EXPECT_EQ(image->getWidth(), 2);
    EXPECT_EQ(image->getHeight(), 2);
}

TEST(ImageTest, RawDataFailsForAnEmptySideOrAShortBuffer)
{
    const Bytes pixels(16, 0xFF);
    // Two negative sides multiply to a positive 4 and would match the 16-byte buffer, so the sign
    // needs its own check. The short buffer lacks one byte of the 16 needed.
    struct Case {
        const char* name;
        ssize_t length;
        int width;
        int height;
    } cases[] = {
        {"zero width", 16, 0, 2},
        {"zero height", 16, 2, 0},
        {"negative side", 16, -2, -2},
        {"short buffer", 15, 2, 2},
        {"side above the cap", 16, 70000, 1},
    };
    for (const Case& c : cases) {
        auto image = newImage();
        EXPECT_FALSE(image->initWithRawData(pixels.data(), c.length, c.width, c.height, 8, false)) << c.name;
        EXPECT_EQ(image->getData(), nullptr) << c.name;
    }
    auto image = newImage();
    EXPECT_FALSE(image->initWithRawData(nullptr, 16, 2, 2, 8, false));
}

TEST(ImageTest, LoadsFilesThroughTheFileLayer)
{
    testing_support::TempFolder folder;
    const Bytes png = rgbPng();
    // The PNG travels as a std::string, which can hold its zero bytes because it is built from a
    // range and not from a C string.
    const std::string path = folder.write("picture.png", std::string(png.begin(), png.end()));
    auto fromFile = newImage();
    ASSERT_TRUE(fromFile->initWithImageFile(path));
    EXPECT_EQ(fromFile->getFilePath(), path);
    EXPECT_EQ(fromFile->getRenderFormat(), PixelFormat::RGB888);

    // Both entry points must record the path and give the same pixels for a path that is already
    // complete.
    auto fromResolved = newImage();
    ASSERT_TRUE(fromResolved->initWithResolvedPath(path));
    EXPECT_EQ(fromResolved->getFilePath(), path);
    EXPECT_EQ(pixelsOf(fromResolved.get()), pixelsOf(fromFile.get()));

    // A missing file and an existing but empty one must both be reported as failure.
    auto missing = newImage();
    EXPECT_FALSE(missing->initWithImageFile(folder.file("missing.png")));
    auto empty = newImage();
    EXPECT_FALSE(empty->initWithImageFile(folder.write("empty.png", "")));

    // The decoders see bytes only; the line that names the file comes from here.
    testing_support::LogCapture log;
    auto damaged = newImage();
    // Forty bytes keep the 8-byte signature and the 25-byte header chunk, so the file is still
    // recognised as PNG but ends before its pixel data.
    const std::string damagedPath = folder.write("damaged.png", std::string(png.begin(), png.begin() + 40));
    EXPECT_FALSE(damaged->initWithImageFile(damagedPath));
    // The message must appear exactly once and give both the path and the size read.
    EXPECT_EQ(log.count("Image::initWithFileData: '" + damagedPath + "' (40 bytes) could not be decoded"), 1u);
}

TEST(ImageTest, DeciphersDatAssetsWhileReading)
{
    const char* key = "Ab3$Cd4%";
    // The singleton is shared by the whole process, so the key and extension set here stay in
    // force until they are cleared below.
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setAssetExtension(".dat");
    files->setAssetKey(key);
    testing_support::TempFolder folder;
    std::string enciphered;
    const Bytes png = rgbPng();
    // Each byte is XORed with the 8-character key repeated over the file, so byte 9 uses key[1].
    // Applying the same XOR again restores the PNG.
    for (size_t i = 0; i < png.size(); ++i)
        enciphered.push_back(static_cast<char>(png[i] ^ key[i % 8]));
    const std::string path = folder.write("picture.dat", enciphered);
    auto image = newImage();
    // EXPECT and not ASSERT: a failed ASSERT would return at once and skip the two resets below,
    // leaving the key set for later tests.
    EXPECT_TRUE(image->initWithImageFile(path));
    EXPECT_EQ(image->getFileType(), Format::PNG);
    files->setAssetKey(nullptr);
    files->setAssetExtension(nullptr);
}

} // namespace
