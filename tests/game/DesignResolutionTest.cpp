/*
 * Checks which design size and scaling policy a window frame gets, from its orientation and the
 * ratio of its long side to its short one.
 */
#include "game/DesignResolution.h"

#include <gtest/gtest.h>

namespace {

using Policy = engine::GLViewProtocol::ResolutionPolicy;

TEST(DesignResolutionTest, LongSideIsFixedUpToAnAspectOfOnePointSix)
{
    struct Case {
        float width, height;
        float designWidth, designHeight;
        Policy policy;
    };
    // A ratio of exactly 1.6 fixes the short side in landscape but the long side in portrait. The
    // square frame takes the landscape size yet fixes the height, unlike the 4:3 frame.
    const Case cases[] = {
        {1024, 640, 512, 320, Policy::FIXED_HEIGHT}, // exactly 1.6 in single precision
        {800, 600, 512, 320, Policy::FIXED_WIDTH},   // 4:3 is narrower than 1.6
        {1280, 720, 512, 320, Policy::FIXED_HEIGHT}, // 16:9 is wider
        {640, 1024, 320, 512, Policy::FIXED_HEIGHT}, // 1.6 is not taller than 1.6
        {600, 1000, 320, 512, Policy::FIXED_WIDTH},  // 1.67 is
        {700, 700, 512, 320, Policy::FIXED_HEIGHT},  // a square frame counts as landscape
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const DesignResolution design = DesignResolution::forFrame(engine::Size(c.width, c.height));
        EXPECT_EQ(design.size.width, c.designWidth);
        EXPECT_EQ(design.size.height, c.designHeight);
        EXPECT_EQ(design.policy, c.policy);
    }
}

} // namespace
