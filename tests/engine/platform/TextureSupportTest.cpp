/*
 * Checks that the supported texture formats follow the extensions a driver reports. Fixed answers
 * are probed into the engine configuration, and TextureSupport is then read from there. That
 * configuration is one shared instance, so it is destroyed after each test and each table row, or
 * flags found earlier could colour the next result.
 */
#include "engine/platform/TextureSupport.h"

#include "engine/base/Configuration.h"
#include "support/FixedGLQueries.h"

#include <gtest/gtest.h>

namespace {

using engine::TextureSupport;

class TextureSupportTest : public ::testing::Test {
protected:
    void TearDown() override { engine::Configuration::destroyInstance(); }
};

TEST_F(TextureSupportTest, NothingIsSupportedBeforeTheDriverIsProbed)
{
    const TextureSupport support = TextureSupport::fromConfiguration();
    EXPECT_FALSE(support.npot || support.pvrtc || support.etc1 || support.s3tc || support.atitc || support.bgra8888);
}

TEST_F(TextureSupportTest, EachFlagFollowsItsExtension)
{
    struct Case {
        const char* extension;
        bool TextureSupport::*flag;
    } cases[] = {
        {"GL_IMG_texture_compression_pvrtc", &TextureSupport::pvrtc},
        {"GL_OES_compressed_ETC1_RGB8_texture", &TextureSupport::etc1},
        {"GL_EXT_texture_compression_s3tc", &TextureSupport::s3tc},
        {"GL_AMD_compressed_ATC_texture", &TextureSupport::atitc},
        {"GL_IMG_texture_format_BGRA8888", &TextureSupport::bgra8888},
    };
    for (const Case& c : cases) {
        testing_support::FixedGLQueries queries = testing_support::driverWithExtensions(c.extension);
        engine::Configuration::getInstance()->probeGLCapabilities(queries);
        const TextureSupport support = TextureSupport::fromConfiguration();
        // This flag is expected in each row, whichever extension is listed.
        EXPECT_TRUE(support.npot) << c.extension;
        // Compares all five flags with the single extension given: the row's own must be set and
        // the other four clear, which catches two flags swapped or tied together.
        for (const Case& other : cases)
            EXPECT_EQ(support.*other.flag, other.flag == c.flag) << c.extension << " / " << other.extension;
        engine::Configuration::destroyInstance();
    }
}

} // namespace
