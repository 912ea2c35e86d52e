/*
 * Runs Texture2D against a live GL context and compares what the driver holds with what the object
 * reports. Raw data, mipmap chains, images and rendered text go in through the init calls, and the
 * helpers read texels, level sizes and parameters back from GL. The fixture gives each test a
 * probed Configuration and one empty texture, which many tests fill several times. The read-back
 * helpers bind through GLStateCache, so the cache's record of the bound texture stays in step with
 * GL. The default alpha format, the content scale factor and the premultiplied-PVR setting are
 * static, so they are put back after use, in TearDown or in the test itself.
 */
#include "engine/render/Texture2D.h"

#include "engine/base/Configuration.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/platform/FontDefinition.h"
#include "engine/platform/Image.h"
#include "engine/render/GLContextQueries.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/ShaderCache.h"

#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace engine;
using testing_support::Rgba;
using Format = Texture2D::PixelFormat;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Yields 0 when GL rejects the name, because a failed query leaves the variable untouched.
GLint glInteger(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Leaves the texture bound on return. AliasAndAntiAliasSwitchTheFiltersOnce relies on that: its
// raw glTexParameteri call reaches the texture that the last query bound.
GLint textureParameter(const Texture2D& texture, GLenum name)
{
    GLStateCache::bindTexture2D(texture.getName());
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

// Widths and heights belong to one level, whereas the filters and wrap modes that
// textureParameter() reads belong to the whole texture. Leaves the texture bound as well.
GLint levelParameter(const Texture2D& texture, int level, GLenum name)
{
    GLStateCache::bindTexture2D(texture.getName());
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &value);
    return value;
}

// Level 0 read back in the texture's own GL format and type, rows unpadded.
Bytes readLevel0(const Texture2D& texture)
{
    // at() throws for a format without a table entry, so only formats in the table can be read
    // back this way.
    const auto& info = Texture2D::getPixelFormatInfoMap().at(texture.getPixelFormat());
    // Bits are turned into bytes last: a 2 x 1 RGB565 texture gives 2 * 1 * 16 / 8 = 4 bytes.
    Bytes bytes(static_cast<size_t>(texture.getPixelsWide() * texture.getPixelsHigh() * info.bitsPerPixel / 8));
    GLStateCache::bindTexture2D(texture.getName());
    // GL pads rows to a multiple of 4 bytes by default. A 3 x 3 RGB888 texture has 9-byte rows,
    // which would then start 12 bytes apart and run past the 27 bytes allocated here.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, info.format, info.type, bytes.data());
    return bytes;
}

// Puts the low byte first, as a little-endian machine stores GL's packed 16-bit texels: 0xF80F
// becomes 0x0F, 0xF8.
Bytes word(std::uint16_t value)
{
    return {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8)};
}

// Takes the first vector by value, so the caller's own vector stays as it was and the copy grows.
Bytes concat(Bytes first, const Bytes& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

class Texture2DTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps googletest from running the test body, so no test draws or
        // uploads without a context.
        ASSERT_TRUE(gl.isReady());
        // Tests ask Configuration for S3TC support and the maximum texture size, so the driver is
        // probed first, once the context is ready.
        Configuration::getInstance()->probeGLCapabilities(engine::GLContextQueries::current());
        texture = RefPtr<Texture2D>::adopt(new Texture2D());
    }

    void TearDown() override
    {
        // The fixture lets go of its texture while the context that holds the GL object still
        // exists.
        texture.reset();
        // Without this, a test that chose RGBA4444 or A8 would change how the next one converts
        // images and text.
        Texture2D::setDefaultAlphaPixelFormat(Format::AUTO);
        Configuration::destroyInstance();
    }

    // The data length is the vector's own size, so the caller must supply exactly the bytes the
    // format and sides call for. An empty Size will do, because the content size is taken from the
    // pixel size.
    bool upload(const Bytes& pixels, Format format, int wide, int high)
    {
        return texture->initWithData(pixels.data(), static_cast<int>(pixels.size()), format, wide, high, Size());
    }

    // A fixed-function quad over the whole window, so that sampling shows
    // whether GL takes the texture as complete: a complete one replaces the
    // green vertex colour with its texels, an incomplete one is skipped.
    Rgba sampleThroughFixedFunction(const Texture2D& sampled)
    {
        // Program 0 turns shaders off; fixed-function texturing has no effect on fragments while a
        // program is in use.
        GLStateCache::useProgram(0);
        GLStateCache::bindTexture2D(sampled.getName());
        glEnable(GL_TEXTURE_2D);
        // GL_REPLACE keeps the green out of the result. Under the default GL_MODULATE, red texels
        // times the green colour would come out black, and the test could not tell the cases
        // apart.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glColor4f(0, 1, 0, 1);
        // The corners at -1 and 1 reach the window's edges only while the matrices are the
        // identity, which is GL's initial state.
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2f(-1, -1);
        glTexCoord2f(1, 0);
        glVertex2f(1, -1);
        glTexCoord2f(1, 1);
        glVertex2f(1, 1);
        glTexCoord2f(0, 1);
        glVertex2f(-1, 1);
        glEnd();
        glDisable(GL_TEXTURE_2D);
        return gl.readPixel(testing_support::GLTestContext::WIDTH / 2, testing_support::GLTestContext::HEIGHT / 2);
    }

    // Declared before the texture, so it is constructed first and destroyed after it.
    testing_support::GLTestContext gl;
    RefPtr<Texture2D> texture;
};

// The bytes read back must equal the bytes passed in, so a swapped channel or a silent conversion
// to another layout would show.
TEST_F(Texture2DTest, UploadsEveryUncompressedFormatAsGiven)
{
    // The 16-bit texels are packed values. 0xFC00 in RGB565 is red 31, green 32, blue 0, and
    // 0xFC01 in RGB5A1 is red 31, green 16, blue 0, alpha 1; both are the orange written as 255,
    // 128, 0 in the 8-bit cases.
    const struct {
        const char* what;
        Format format;
        Bytes pixels; // 2 x 1
    } cases[] = {
        {"BGRA8888", Format::BGRA8888, {0, 128, 255, 255, 10, 20, 30, 40}},
        {"RGBA8888", Format::RGBA8888, {255, 128, 0, 255, 10, 20, 30, 40}},
        {"RGB888", Format::RGB888, {255, 128, 0, 10, 20, 30}},
        {"RGB565", Format::RGB565, concat(word(0xFC00), word(0x07E0))},
        {"A8", Format::A8, {255, 17}},
        {"I8", Format::I8, {151, 3}},
        {"AI88", Format::AI88, {151, 255, 3, 4}},
        {"RGBA4444", Format::RGBA4444, concat(word(0xF80F), word(0x1234))},
        {"RGB5A1", Format::RGB5A1, concat(word(0xFC01), word(0x07C0))},
    };
    // One texture takes all the formats in turn, so each upload after the first also has to
    // replace the format left by the one before.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        ASSERT_TRUE(upload(test.pixels, test.format, 2, 1));
        EXPECT_NE(texture->getName(), 0u);
        EXPECT_EQ(texture->getPixelFormat(), test.format);
        EXPECT_EQ(texture->getPixelsWide(), 2);
        EXPECT_EQ(texture->getPixelsHigh(), 1);
        EXPECT_EQ(texture->getBitsPerPixel(), Texture2D::getPixelFormatInfoMap().at(test.format).bitsPerPixel);
        EXPECT_EQ(readLevel0(*texture), test.pixels);
    }
}

TEST_F(Texture2DTest, AnUploadRecordsItsSizeCoordinatesAndProgram)
{
    // The 64 * 32 * 4 = 8192 zero bytes are a temporary that dies once the call has returned, so
    // the upload must have read them by then.
    ASSERT_TRUE(texture->initWithData(Bytes(64 * 32 * 4).data(), 64 * 32 * 4, Format::RGBA8888, 64, 32,
                                      Size(5, 5)));
    EXPECT_EQ(texture->getContentSizeInPixels(), Size(64, 32)); // the content size argument is not used
    EXPECT_EQ(texture->getContentSize(), Size(64, 32));        // content scale factor 1
    // A maximum of 1 means the image reaches the far edge of the GL texture, with no padding to a
    // larger size; the level width of 64 below confirms it.
    EXPECT_EQ(texture->getMaxS(), 1.0f);
    EXPECT_EQ(texture->getMaxT(), 1.0f);
    EXPECT_FALSE(texture->hasMipmaps());
    EXPECT_FALSE(texture->hasPremultipliedAlpha());
    EXPECT_EQ(texture->getShaderProgram(),
              ShaderCache::getInstance()->getProgram(BuiltinProgramKey::POSITION_TEXTURE));
    EXPECT_EQ(levelParameter(*texture, 0, GL_TEXTURE_WIDTH), 64);
    EXPECT_EQ(textureParameter(*texture, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(textureParameter(*texture, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    // GL chooses the name at run time, so the expected text is built around it.
    EXPECT_EQ(texture->getDescription(),
              "<Texture2D | Name = " + std::to_string(texture->getName())
                  + " | Dimensions = 64 x 32 | Coordinates = (1.00, 1.00)>");
    Director::getInstance()->release();
}

// In these cases the expected alignment is the largest of 1, 2, 4 and 8 that divides the row's
// byte count: 9 gives 1, 6 gives 2, 4 gives 4, 8 gives 8. GL then finds each row where the
// previous one ends.
TEST_F(Texture2DTest, UnpackAlignmentFollowsTheRowSize)
{
    const struct {
        const char* what;
        Format format;
        int side;
        GLint alignment;
    } cases[] = {
        {"3 x 3 RGB888, rows of 9 bytes", Format::RGB888, 3, 1},
        {"2 x 2 RGB888, rows of 6 bytes", Format::RGB888, 2, 2},
        {"1 x 1 RGBA8888, rows of 4 bytes", Format::RGBA8888, 1, 4},
        {"2 x 2 RGBA8888, rows of 8 bytes", Format::RGBA8888, 2, 8},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        const int bytesPerPixel = Texture2D::getPixelFormatInfoMap().at(test.format).bitsPerPixel / 8;
        Bytes pixels(static_cast<size_t>(test.side * test.side * bytesPerPixel));
        // Counting up from 1 makes all bytes of an image differ, 27 at most, so a shifted row
        // cannot match by chance.
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<std::uint8_t>(i + 1);
        // The starting value differs from the expected one in every case, 8 against 1 and 1
        // against 2, 4 or 8, so a pass shows that the upload set it.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 3 == test.side ? 8 : 1); // whatever was set before
        ASSERT_TRUE(upload(pixels, test.format, test.side, test.side));
        EXPECT_EQ(glInteger(GL_UNPACK_ALIGNMENT), test.alignment);
        EXPECT_EQ(readLevel0(*texture), pixels); // no row was padded or re-packed
    }
}

TEST_F(Texture2DTest, AMipmapChainUploadsHalvedLevelsWithAlignmentOne)
{
    // At 4 bytes a texel the levels of 4 x 4, 2 x 2 and 1 x 1 take 64, 16 and 4 bytes, the lengths
    // given below.
    const Bytes level0(4 * 4 * 4, 255), level1(2 * 2 * 4, 255), level2(4, 255);
    // The entries point into the vectors, which must therefore live until the upload is done. The
    // cast is needed because MipmapInfo takes a pointer to non-const bytes.
    const Texture2D::MipmapInfo levels[] = {{const_cast<std::uint8_t*>(level0.data()), 64},
                                            {const_cast<std::uint8_t*>(level1.data()), 16},
                                            {const_cast<std::uint8_t*>(level2.data()), 4}};
    ASSERT_TRUE(texture->initWithMipmaps(levels, 3, Format::RGBA8888, 4, 4));
    EXPECT_TRUE(texture->hasMipmaps());
    // The 16-byte rows of level 0 alone would allow 8, but a chain is uploaded with 1, which fits
    // the rows of any level.
    EXPECT_EQ(glInteger(GL_UNPACK_ALIGNMENT), 1);
    for (int level = 0; level < 3; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(levelParameter(*texture, level, GL_TEXTURE_WIDTH), 4 >> level);
        EXPECT_EQ(levelParameter(*texture, level, GL_TEXTURE_HEIGHT), 4 >> level);
    }
    // Minifying picks the nearest level and blends within it. Magnifying reads the base level
    // alone, so its filter has no mipmap variant.
    EXPECT_EQ(textureParameter(*texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
    EXPECT_EQ(textureParameter(*texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
}

// With a mipmap filter, GL takes a texture as complete only if the levels go down to 1 x 1 or to
// GL_TEXTURE_MAX_LEVEL, which is 1000 by default. A 4 x 4 chain that stops at 2 x 2 therefore
// needs the maximum lowered to its last level, 2 - 1 = 1.
TEST_F(Texture2DTest, APartialMipmapChainIsStillComplete)
{
    const Bytes red = {255, 0, 0, 255};
    // Both levels are solid red, so the result does not depend on which one GL samples.
    Bytes level0, level1;
    for (int i = 0; i < 16; ++i)
        level0 = concat(level0, red);
    for (int i = 0; i < 4; ++i)
        level1 = concat(level1, red);
    const Texture2D::MipmapInfo levels[] = {{level0.data(), 64}, {level1.data(), 16}}; // stops at 2 x 2
    ASSERT_TRUE(texture->initWithMipmaps(levels, 2, Format::RGBA8888, 4, 4));
    EXPECT_EQ(textureParameter(*texture, GL_TEXTURE_MAX_LEVEL), 1);
    // Clearing first means that a red pixel can only come from the quad.
    gl.clear();
    EXPECT_EQ(sampleThroughFixedFunction(*texture), (Rgba{255, 0, 0, 255}));
}

TEST_F(Texture2DTest, AliasAndAntiAliasSwitchTheFiltersOnce)
{
    ASSERT_TRUE(upload(Bytes(16), Format::RGBA8888, 2, 2));
    EXPECT_TRUE(texture->isAntialiased());
    EXPECT_EQ(textureParameter(*texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);

    texture->setAliasTexParameters();
    EXPECT_FALSE(texture->isAntialiased());
    EXPECT_EQ(textureParameter(*texture, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(textureParameter(*texture, GL_TEXTURE_MAG_FILTER), GL_NEAREST);

    // Changed behind the texture's back: a second call must not touch GL.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    texture->setAliasTexParameters();
    // Still the value set by hand: the object's own record says it is aliased already, so the
    // second call returned without writing a filter.
    EXPECT_EQ(textureParameter(*texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);

    // The minifying filter is GL_LINEAR already, so it is the magnifying filter, still GL_NEAREST,
    // that shows this call reaching GL.
    texture->setAntiAliasTexParameters();
    EXPECT_TRUE(texture->isAntialiased());
    EXPECT_EQ(textureParameter(*texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(textureParameter(*texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
}

// Only the sampling within a level changes between the two modes. The filter must remain a mipmap
// one, because plain GL_NEAREST or GL_LINEAR would read level 0 alone and leave the smaller levels
// unused.
TEST_F(Texture2DTest, AliasOnMipmapsUsesTheNearestMipmapFilter)
{
    Bytes level0(16, 0), level1(4, 0);
    const Texture2D::MipmapInfo levels[] = {{level0.data(), 16}, {level1.data(), 4}};
    ASSERT_TRUE(texture->initWithMipmaps(levels, 2, Format::RGBA8888, 2, 2));
    texture->setAliasTexParameters();
    EXPECT_EQ(textureParameter(*texture, GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_NEAREST);
    texture->setAntiAliasTexParameters();
    EXPECT_EQ(textureParameter(*texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
}

// With no GL object yet, the call can only record the choice. The upload has to apply it in place
// of the linear filters that a new texture gets.
TEST_F(Texture2DTest, AliasBeforeTheUploadAppliesAtTheUpload)
{
    texture->setAliasTexParameters();
    EXPECT_FALSE(texture->isAntialiased());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ASSERT_TRUE(upload(Bytes(4), Format::RGBA8888, 1, 1));
    EXPECT_EQ(textureParameter(*texture, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(textureParameter(*texture, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
}

TEST_F(Texture2DTest, FilterChangesBindThroughTheStateCache)
{
    ASSERT_TRUE(upload(Bytes(4), Format::RGBA8888, 1, 1));
    auto other = RefPtr<Texture2D>::adopt(new Texture2D());
    ASSERT_TRUE(other->initWithData(Bytes(4).data(), 4, Format::RGBA8888, 1, 1, Size()));
    // Both GL and the cache now hold `other` as bound, so the filter change has to switch the
    // binding.
    GLStateCache::bindTexture2D(other->getName());

    texture->setAliasTexParameters();
    // Had the texture been bound behind the cache, the cache would still
    // believe `other` bound and skip this bind.
    GLStateCache::bindTexture2D(other->getName());
    EXPECT_EQ(glInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(other->getName()));
    // `other` keeps its linear filter, which shows that the change went to `texture` and not to
    // whatever was bound at the time.
    EXPECT_EQ(textureParameter(*other, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
}

TEST_F(Texture2DTest, AnotherUploadReplacesTheContent)
{
    ASSERT_TRUE(upload(Bytes(4), Format::RGBA8888, 1, 1));
    // Format and width both differ from the first upload, so a value left over from it would show.
    ASSERT_TRUE(upload({1, 2, 3, 4, 5, 6}, Format::RGB888, 2, 1));
    EXPECT_EQ(texture->getPixelFormat(), Format::RGB888);
    EXPECT_EQ(texture->getContentSizeInPixels(), Size(2, 1));
    EXPECT_EQ(readLevel0(*texture), (Bytes{1, 2, 3, 4, 5, 6}));
}

TEST_F(Texture2DTest, FailedUploadsAnswerFalse)
{
    // 64 bytes are exactly one 4 x 4 RGBA8888 level, so the other cases do not fail for want of
    // data. The last case asks for 8 * 4 * 4 = 128 bytes. The PVRTC case holds only on a driver
    // without that family.
    const Bytes pixels(64, 0);
    auto* bytes = const_cast<std::uint8_t*>(pixels.data());
    const Texture2D::MipmapInfo level{bytes, 64};
    const struct {
        const char* what;
        const Texture2D::MipmapInfo* levels;
        int count;
        Format format;
        int wide, high;
    } cases[] = {
        {"no levels", &level, 0, Format::RGBA8888, 4, 4},
        {"the automatic format", &level, 1, Format::AUTO, 4, 4},
        {"ETC, which has no table entry", &level, 1, Format::ETC, 4, 4},
        {"no default format", &level, 1, Format::NONE, 4, 4},
        {"PVRTC without driver support", &level, 1, Format::PVRTC4, 4, 4},
        {"a zero side", &level, 1, Format::RGBA8888, 0, 4},
        {"a level shorter than its pixels", &level, 1, Format::RGBA8888, 8, 4},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_FALSE(texture->initWithMipmaps(test.levels, test.count, test.format, test.wide, test.high));
    }
    // GL itself refuses a side beyond its limit. A8 needs one byte a texel, which keeps the row
    // small: a limit of 16384 takes 32768 bytes.
    const int tooWide = glInteger(GL_MAX_TEXTURE_SIZE) * 2;
    Bytes wideRow(static_cast<size_t>(tooWide));
    EXPECT_FALSE(upload(wideRow, Format::A8, tooWide, 1)) << "GL error during the upload";
    // The upload has read the error it caused, so none is left for a later caller to mistake for
    // its own.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// GL keeps an error until glGetError() reads it. As an upload judges its success by that flag, it
// must empty the flag beforehand, or this old error would count as its own.
TEST_F(Texture2DTest, ErrorsLeftByEarlierCallsDoNotFailTheUpload)
{
    glEnable(0xFFFF); // GL_INVALID_ENUM, left unread
    EXPECT_TRUE(upload(Bytes(4), Format::RGBA8888, 1, 1));
}

TEST_F(Texture2DTest, CompressedUploadsNeedTheirFamilySupported)
{
    // One DXT1 block: both end colours pure red (RGB565 0xF800), every index 0.
    Bytes block = concat(concat(word(0xF800), word(0xF800)), {0, 0, 0, 0});
    const bool supported = Configuration::getInstance()->supportsS3TC();
    // The block is 2 + 2 + 4 = 8 bytes, the whole of a 4 x 4 DXT1 image. The probed support is
    // itself the expected answer, so the test holds on drivers with and without S3TC.
    ASSERT_EQ(upload(block, Format::S3TC_DXT1, 4, 4), supported);
    if (!supported)
        return;
    EXPECT_EQ(glInteger(GL_UNPACK_ALIGNMENT), 1);
    // readLevel0() asks for the texture's own layout; here GL has to decode the block to RGBA so
    // that its colour can be compared.
    Bytes texels(4 * 4 * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // One texel is enough, since the indices are all 0 and so pick the same end colour.
    EXPECT_EQ(Bytes(texels.begin(), texels.begin() + 4), (Bytes{255, 0, 0, 255}));
}

TEST_F(Texture2DTest, UpdateWithDataReplacesARectangleWithItsOwnRowSize)
{
    EXPECT_FALSE(texture->updateWithData(Bytes(4).data(), 0, 0, 1, 1)) << "no GL object yet";
    ASSERT_TRUE(upload(Bytes(16, 0), Format::RGBA8888, 2, 2)); // alignment 8 now
    // A 1 x 2 column: 4-byte rows, then bytes that a padded row would take.
    const Bytes column = {1, 2, 3, 4, 5, 6, 7, 8, 99, 99, 99, 99};
    // With the alignment left at 8, GL would fetch the second row from offset 8, where the 99s
    // begin. For a 4-byte row it has to be lowered, so that the second row starts at offset 4 with
    // the 5.
    ASSERT_TRUE(texture->updateWithData(column.data(), 1, 0, 1, 2));
    // The column at x = 1 covers the second texel of each row, bytes 4 to 7 and 12 to 15; the
    // first texels stay 0.
    EXPECT_EQ(readLevel0(*texture), (Bytes{0, 0, 0, 0, 1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8}));
}

class Texture2DImageTest : public Texture2DTest {
protected:
    // The returned pointer is borrowed from the fixture, which drops its reference when the next
    // call replaces the image. The check is an EXPECT because a fatal assertion can only be used
    // in a function that returns void.
    Image* rawImage(const Bytes& rgba, int wide, int high, bool premultiplied)
    {
        image = RefPtr<Image>::adopt(new Image());
        EXPECT_TRUE(image->initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), wide, high, 8,
                                           premultiplied));
        return image.get();
    }

    RefPtr<Image> image;
};

TEST_F(Texture2DImageTest, ConvertsTheImageToTheAskedOrDefaultFormat)
{
    // The same orange in each target: 255, 128, 0, 255 keeps its top four bits as F, 8, 0, F in
    // RGBA4444, and becomes 31, 32, 0 in RGB565. The 151 of I8 fits the usual luma weights, 0.299
    // * 255 + 0.587 * 128 = 151.4.
    const Bytes orange = {255, 128, 0, 255};
    const struct {
        const char* what;
        Format defaultFormat;
        // NONE asks for nothing in particular and leaves the choice to the default format.
        Format asked;
        Format uploaded;
        Bytes texels;
    } cases[] = {
        {"default automatic keeps the image's format", Format::AUTO, Format::NONE, Format::RGBA8888, orange},
        {"the default format", Format::RGBA4444, Format::NONE, Format::RGBA4444, word(0xF80F)},
        {"an asked format wins over the default", Format::RGBA4444, Format::RGB565, Format::RGB565, word(0xFC00)},
        {"an asked format", Format::AUTO, Format::I8, Format::I8, {151}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        // The default outlives the case that set it, so each case sets its own before the upload.
        Texture2D::setDefaultAlphaPixelFormat(test.defaultFormat);
        ASSERT_TRUE(texture->initWithImageAndFormat(rawImage(orange, 1, 1, false), test.asked));
        EXPECT_EQ(texture->getPixelFormat(), test.uploaded);
        EXPECT_EQ(readLevel0(*texture), test.texels);
    }
}

TEST_F(Texture2DImageTest, TakesThePremultipliedFlagFromTheImage)
{
    const Bytes pixel = {128, 0, 0, 128};
    // True comes first on the same texture, so the second pass shows that an upload also clears
    // the flag.
    for (bool premultiplied : {true, false}) {
        ASSERT_TRUE(texture->initWithImage(rawImage(pixel, 1, 1, premultiplied)));
        EXPECT_EQ(texture->hasPremultipliedAlpha(), premultiplied);
    }
}

// A 2 x 2 RGBA8888 PVR file with its 1 x 1 level: version 3 carries its own
// premultiplied flag (0x02), version 2 none.
Bytes mipmappedPvr(int version, std::uint32_t flags)
{
    // Writes the lowest byte first whatever the machine's own order: 52 becomes 52, 0, 0, 0.
    auto put32 = [](Bytes& bytes, std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    // 16 bytes for the 2 x 2 level and 4 for the 1 x 1 level, 20 in all.
    const std::size_t payload = 2 * 2 * 4 + 1 * 1 * 4;
    // Both versions have a 52-byte header here, and fields that are not written below stay 0.
    Bytes file(52, 0);
    if (version == 3) {
        const std::uint8_t v3Version[] = {0x50, 0x56, 0x52, 0x03};
        std::copy(v3Version, v3Version + 4, file.begin());
        put32(file, 4, flags);
        // The pixel format spans two words: the channel names in order, then the bits of each
        // channel, 8 four times.
        put32(file, 8, 'r' | 'g' << 8 | 'b' << 16 | 'a' << 24);
        put32(file, 12, 0x08080808);
        put32(file, 24, 2);
        put32(file, 28, 2);
        // Version 3 counts the full-size level too, hence 2.
        put32(file, 44, 2);
    } else {
        put32(file, 0, 52);
        put32(file, 4, 2);
        put32(file, 8, 2);
        put32(file, 16, 0x12);
        // This branch writes no level count; the second level shows only in the length of 20
        // bytes.
        put32(file, 20, static_cast<std::uint32_t>(payload));
        const char tag[] = "PVR!";
        // Copies four characters and leaves out the terminating zero.
        std::copy(tag, tag + 4, file.begin() + 44);
    }
    file.resize(52 + payload, 0x80);
    return file;
}

TEST_F(Texture2DImageTest, MipmappedImagesKeepTheirPremultipliedFlag)
{
    const struct {
        const char* what;
        int version;
        std::uint32_t flags;
        // For version 3 the setting is the opposite of the file's flag, so a pass shows that the
        // file wins. Version 2 has no flag, and there the setting decides.
        bool pvrSetting;
        bool premultiplied;
    } cases[] = {
        {"version 3, flagged", 3, 0x02, false, true},
        {"version 3, not flagged", 3, 0, true, false},
        {"version 2 under the premultiplied-PVR setting", 2, 0, true, true},
        {"version 2 without it", 2, 0, false, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        const Bytes file = mipmappedPvr(test.version, test.flags);
        image = RefPtr<Image>::adopt(new Image());
        ASSERT_TRUE(image->initWithImageData(file.data(), static_cast<ssize_t>(file.size())));
        ASSERT_EQ(image->getMipmapCount(), 2);
        // Set after decoding on purpose of order: the last case is decoded while the setting is
        // still true from the case before, yet expects false, so it is initWithImage() that reads
        // it.
        Texture2D::setPVRImagesHavePremultipliedAlpha(test.pvrSetting);
        ASSERT_TRUE(texture->initWithImage(image.get()));
        EXPECT_TRUE(texture->hasMipmaps());
        EXPECT_EQ(texture->hasPremultipliedAlpha(), test.premultiplied);
    }
    // TearDown does not restore this static setting, so it is put back here.
    Texture2D::setPVRImagesHavePremultipliedAlpha(false);
}

TEST_F(Texture2DImageTest, RefusesNoImageAndImagesBeyondTheMaximumSize)
{
    EXPECT_FALSE(texture->initWithImage(nullptr));
    const int limit = Configuration::getInstance()->getValue("gl.max_texture_size").toInt();
    ASSERT_GT(limit, 0);
    // One texel beyond the limit in width alone is enough. Unlike the oversized initWithData()
    // upload, which fails on a GL error, an image is refused before a GL texture exists, so the
    // name stays 0.
    EXPECT_FALSE(texture->initWithImage(rawImage(Bytes(static_cast<size_t>(limit + 1) * 4), limit + 1, 1, false)));
    EXPECT_EQ(texture->getName(), 0u);
}

TEST_F(Texture2DTest, TextRendersIntoAnUnpremultipliedTextureOfTheDefaultFormat)
{
    FontDefinition definition;
    definition.fontSize = 24;
    const struct {
        const char* what;
        Format defaultFormat;
        Format uploaded;
    } cases[] = {
        {"automatic keeps the rendered RGBA8888", Format::AUTO, Format::RGBA8888},
        {"converted to the default format", Format::A8, Format::A8},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        Texture2D::setDefaultAlphaPixelFormat(test.defaultFormat);
        ASSERT_TRUE(texture->initWithString("Zorvelle", definition));
        EXPECT_EQ(texture->getPixelFormat(), test.uploaded);
        // Eight letters on one line come out wider than high.
        EXPECT_GT(texture->getPixelsWide(), texture->getPixelsHigh());
        EXPECT_FALSE(texture->hasPremultipliedAlpha());
        const Bytes texels = readLevel0(*texture);
        // Coverage is the only byte of an A8 texel and the fourth of an RGBA8888 one, so the scan
        // visits bytes 0, 1, 2 or 3, 7, 11 and so on.
        const size_t alphaOffset = test.uploaded == Format::A8 ? 0 : 3;
        const size_t stride = test.uploaded == Format::A8 ? 1 : 4;
        bool inked = false;
        for (size_t i = alphaOffset; i < texels.size(); i += stride)
            inked = inked || texels[i] != 0;
        EXPECT_TRUE(inked) << "some glyph coverage";
    }
    Director::getInstance()->release();
}

/// Where the ink of an RGBA8888 text texture sits along one side: 0 in the
/// first third, 1 in the middle one, 2 in the last.
struct InkPlace {
    // -1 stands for a texture without ink, which matches no expected third.
    int across = -1;
    int down = -1;
};

// Finds the box around the texels whose alpha is not 0 and places its centre in thirds. The
// texture must be RGBA8888, since the scan steps 4 bytes a texel and reads the fourth.
InkPlace inkPlaceOf(const Texture2D& text)
{
    const int wide = text.getPixelsWide();
    const int high = text.getPixelsHigh();
    const Bytes texels = readLevel0(text);
    // The bounds start inside out, so the first inked texel replaces all four, and right stays -1
    // if there is none.
    int left = wide, right = -1, top = high, bottom = -1;
    for (int y = 0; y < high; ++y) {
        for (int x = 0; x < wide; ++x) {
            if (texels[(static_cast<size_t>(y) * wide + x) * 4 + 3] == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return InkPlace{};
    // The centre is (first + last + 1) / 2, and scaling it by 3 / side gives the third. On a side
    // of 90, ink from 38 to 52 gives 91 * 3 / 180 = 1, and ink from 75 to 89 gives 165 * 3 / 180 =
    // 2. The result stays below 3 because last is at most side - 1.
    const auto third = [](int first, int last, int side) { return (first + last + 1) * 3 / (2 * side); };
    return InkPlace{third(left, right, wide), third(top, bottom, high)};
}

TEST_F(Texture2DTest, TextSitsInItsBoxAsTheDefinitionAligns)
{
    const struct {
        int horizontal;
        int vertical;
        InkPlace expected;
    } cases[] = {
        {0, 0, {0, 0}}, {1, 0, {1, 0}}, {2, 0, {2, 0}}, {7, 0, {2, 0}}, // any other horizontal value: right
        {0, 1, {0, 1}}, {1, 1, {1, 1}}, {2, 1, {2, 1}},
        {0, 2, {0, 2}}, {1, 2, {1, 2}}, {2, 2, {2, 2}},
    };
    FontDefinition definition;
    definition.fontName = "DejaVu Sans";
    definition.fontSize = 20;
    // The thirds are 50 and 30 pixels, large enough for two letters at size 20 to have their
    // centre well inside one of them.
    definition.dimensions = Size(150, 90);
    for (const auto& test : cases) {
        SCOPED_TRACE("horizontal " + std::to_string(test.horizontal) + ", vertical " + std::to_string(test.vertical));
        definition.horizontalAlignment = test.horizontal;
        definition.verticalAlignment = test.vertical;
        ASSERT_TRUE(texture->initWithString("Hi", definition));
        const InkPlace place = inkPlaceOf(*texture);
        EXPECT_EQ(place.across, test.expected.across);
        EXPECT_EQ(place.down, test.expected.down);
    }
}

TEST_F(Texture2DTest, TextIsRenderedAtTheContentScale)
{
    const struct {
        float scale;
        int fontSize;
        Size box;
        /// The same text at scale 1: the pixels it must come out as.
        int pixelFontSize;
        Size pixelBox;
    } cases[] = {
        {2.0f, 10, Size(60, 30), 20, Size(120, 60)},
        {1.5f, 15, Size(40, 20), 22, Size(60, 30)}, // 22.5 px, truncated
    };
    // Each case renders twice: first at scale 1 with the sizes already in pixels, as the
    // reference, then at the tested scale with the sizes in points. At 1.5 a font size of 15
    // becomes 22 and a 40 x 20 box becomes 60 x 30.
    for (const auto& test : cases) {
        SCOPED_TRACE("scale " + std::to_string(test.scale));
        FontDefinition definition;
        definition.fontName = "DejaVu Sans";
        definition.fontSize = test.pixelFontSize;
        definition.dimensions = test.pixelBox;
        ASSERT_TRUE(texture->initWithString("Hg", definition));
        const Bytes expected = readLevel0(*texture);

        Texture2D::setContentScaleFactor(test.scale);
        definition.fontSize = test.fontSize;
        definition.dimensions = test.box;
        // The result is kept and asserted later, because a fatal failure here would leave the
        // function with the scale factor still changed.
        const bool rendered = texture->initWithString("Hg", definition);
        const Size pixels(static_cast<float>(texture->getPixelsWide()), static_cast<float>(texture->getPixelsHigh()));
        // Points are pixels divided by the scale, 60 / 1.5 = 40, so they are read before the
        // factor goes back to 1.
        const Size points = texture->getContentSize();
        const Bytes texels = readLevel0(*texture);
        Texture2D::setContentScaleFactor(1.0f);

        ASSERT_TRUE(rendered);
        EXPECT_EQ(pixels, test.pixelBox);
        EXPECT_EQ(points, test.box);
        EXPECT_TRUE(texels == expected) << "drawn as the font size in pixels";
    }
}

TEST_F(Texture2DTest, TextThatCannotBeLaidOutIsRefused)
{
    FontDefinition badVertical;
    // One past the values 0 to 2 that place text at the top, middle and bottom. An unknown
    // horizontal value falls back to the right, but an unknown vertical one is refused.
    badVertical.verticalAlignment = 3;
    EXPECT_FALSE(texture->initWithString("text", badVertical));
    EXPECT_FALSE(texture->initWithString("", FontDefinition()));
    EXPECT_FALSE(texture->initWithString(nullptr, FontDefinition()));
    // The refusals come before a GL texture is made.
    EXPECT_EQ(texture->getName(), 0u);
}

} // namespace
