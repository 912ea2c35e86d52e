/*
 * Runs a Director with a view and checks the three statistics labels it shows: their glyph
 * texture, their texts and when those change. A frame's labels report the draw calls and vertices
 * of the frame before, so the tests run several frames before reading a text. Pixels are read from
 * an after-draw listener, ahead of the buffer swap. The frame rate is averaged over the frames
 * since its last refresh, which a manual clock makes predictable. Calling createStatsLabels again
 * replaces the labels and returns them to their initial texts.
 */
#include "engine/nodes/DirectorStats.h"

#include "support/DirectorViewFixture.h"
#include "support/PixelReader.h"

#include "engine/base/StringFormat.h"
#include "engine/core/events/EventListenerCustom.h"
#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/StatsDigitImage.h"
#include "engine/platform/Image.h"
#include "engine/render/Texture2D.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

using engine::Director;
using engine::DirectorStats;
using engine::LabelAtlas;
using engine::Point;
using engine::Texture2D;
using testing_support::ManualClock;
using testing_support::RecordingScene;

namespace {

// Rows of the window, from the bottom, that only one label covers: the
// labels are 32 high and 22 apart.
struct Band {
    const char* label;
    int bottom, top;
};
// Both ends are inclusive, so the first band has 19 rows. The highest row, 74, has to stay below
// the 80 rows read back.
constexpr Band BANDS[] = {{"frame rate", 2, 20}, {"draw calls", 24, 42}, {"vertices", 46, 74}};

class DirectorStatsTest : public testing_support::DirectorViewFixture {
protected:
    // The cast is unchecked: it relies on the director's display being a DirectorStats.
    const DirectorStats& stats() const { return static_cast<const DirectorStats&>(*director->getStatsDisplay()); }

    // Bright pixels in each band of the first 160 columns, read back before
    // the swap while the frame is still in the back buffer.
    std::vector<int> brightPixelsPerBand()
    {
        // Returns one count per band, in the order of BANDS, for the single frame run here. The
        // listener writes to this local by reference and therefore has to be removed before the
        // function returns.
        std::vector<int> counts;
        auto* listener = engine::EventListenerCustom::create(Director::EVENT_AFTER_DRAW, [&](engine::EventCustom*) {
            constexpr int WIDE = 160;
            // Rows follow one another from the bottom with 160 pixels each, so x = 5 in row 2 is
            // element 2 × 160 + 5 = 325.
            const std::vector<testing_support::Rgba> pixels = testing_support::PixelReader::rectangle(0, 0, WIDE, 80);
            for (const Band& band : BANDS) {
                int count = 0;
                for (int y = band.bottom; y <= band.top; ++y)
                    for (int x = 0; x < WIDE; ++x)
                        count += pixels[static_cast<std::size_t>(y) * WIDE + x].r > 128;
                counts.push_back(count);
            }
        });
        director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
        director->runFrame();
        director->getEventDispatcher()->removeEventListener(listener);
        return counts;
    }
};

TEST_F(DirectorStatsTest, AttachingTheViewMakesTheThreeLabelsFromTheGlyphStrip)
{
    LabelAtlas* labels[] = {stats().getFrameRateLabel(), stats().getDrawCallsLabel(), stats().getVerticesLabel()};
    const char* texts[] = {"00.0", "000", "00000"};
    const Point positions[] = {Point(0, 0), Point(0, 22), Point(0, 44)};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(labels[i], nullptr) << i;
        EXPECT_EQ(labels[i]->getString(), texts[i]);
        EXPECT_EQ(labels[i]->getPosition(), positions[i]) << texts[i];
        EXPECT_TRUE(labels[i]->isIgnoreContentScaleFactor());
        EXPECT_EQ(labels[i]->getItemWidth(), 12);
        EXPECT_EQ(labels[i]->getItemHeight(), 32);
        EXPECT_EQ(labels[i]->getMapStartChar(), '.');
        EXPECT_EQ(labels[i]->getScale(), 1.0f);
    }
    const Texture2D* texture = labels[0]->getTexture();
    EXPECT_EQ(texture->getPixelFormat(), Texture2D::PixelFormat::RGBA4444);
    EXPECT_EQ(texture->getPixelsWide(), engine::StatsDigitImage::PIXELS_WIDE);
    EXPECT_EQ(texture->getPixelsHigh(), engine::StatsDigitImage::PIXELS_HIGH);
    // The strip has one row with a glyph for each character from '.' (46) to '~' (126), which
    // makes 81.
    EXPECT_EQ(labels[0]->getItemsPerRow(), '~' - '.' + 1);
}

// Decoding needs no window, so it does not wait for one.
TEST(DirectorStatsImageTest, TheGlyphStripIsTheEmbeddedPng)
{
    auto* image = new engine::Image();
    // Failures here do not end the test, so the release below is still reached.
    EXPECT_TRUE(image->initWithImageData(engine::StatsDigitImage::getData(),
                                         static_cast<ssize_t>(engine::StatsDigitImage::getLength())));
    EXPECT_EQ(image->getWidth(), engine::StatsDigitImage::PIXELS_WIDE);
    EXPECT_EQ(image->getHeight(), engine::StatsDigitImage::PIXELS_HIGH);
    image->release();
    // Eight bytes of signature: the reported length is the data's own.
    const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), engine::StatsDigitImage::getData()));
    const unsigned char lastChunk[] = {'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    const unsigned char* end = engine::StatsDigitImage::getData() + engine::StatsDigitImage::getLength();
    // Comparing from the end checks the reported length: one byte too many or too few would shift
    // the window and the match would fail.
    EXPECT_TRUE(std::equal(end - 8, end, std::begin(lastChunk))) << "the data ends with the last chunk";
}

TEST_F(DirectorStatsTest, MakingTheLabelsRestoresTheDefaultAlphaPixelFormat)
{
    // The chosen format differs both from AUTO and from the labels' RGBA4444, so either a missing
    // restore or a texture made in the default format would be noticed.
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGB565);
    director->createStatsLabels();
    EXPECT_EQ(Texture2D::getDefaultAlphaPixelFormat(), Texture2D::PixelFormat::RGB565);
    EXPECT_EQ(stats().getFrameRateLabel()->getTexture()->getPixelFormat(), Texture2D::PixelFormat::RGBA4444);
    // The default is shared by the whole process and would otherwise carry over into later tests.
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::AUTO);
}

TEST_F(DirectorStatsTest, WithStatsOnTheThreeLabelsAreDrawnAndShowTheRenderersCounts)
{
    director->setDisplayStats(true);
    director->runWithScene(RecordingScene::create(&log));
    // The frames run first give the labels real counts to show before their pixels are counted.
    director->runFrame();
    director->runFrame();
    const std::vector<int> bright = brightPixelsPerBand();
    ASSERT_EQ(bright.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_GT(bright[i], 20) << BANDS[i].label;

    // A frame's labels show the counts of the frame before it. Those counts
    // include the labels themselves, whose texts (the frame rate's among them,
    // refreshed by the clock) may change from frame to frame.
    const engine::CommandRenderer* renderer = director->getRenderer();
    // Copied before the next frame, which replaces the renderer's counts with its own.
    const auto drawCalls = static_cast<unsigned long>(renderer->getDrawCallCount());
    const auto vertices = static_cast<unsigned long>(renderer->getDrawnVertexCount());
    director->runFrame();
    // The number is right-aligned in six places: 7 draw calls would read "GL calls:     7".
    EXPECT_EQ(stats().getDrawCallsLabel()->getString(), engine::formatString("GL calls:%6lu", drawCalls));
    EXPECT_EQ(stats().getVerticesLabel()->getString(), engine::formatString("GL verts:%6lu", vertices));
    EXPECT_GT(drawCalls, 0u);
}

TEST_F(DirectorStatsTest, WithStatsOffNothingIsCountedOrDrawn)
{
    director->runWithScene(RecordingScene::create(&log));
    director->runFrame();
    const std::vector<int> bright = brightPixelsPerBand();
    for (std::size_t i = 0; i < bright.size(); ++i)
        EXPECT_EQ(bright[i], 0) << BANDS[i].label;
    // With the display off, frames are not counted towards the frame rate and the labels keep
    // their initial text.
    EXPECT_EQ(stats().getFramesSinceRefresh(), 0u);
    EXPECT_EQ(stats().getDrawCallsLabel()->getString(), "000");
}

TEST_F(DirectorStatsTest, TheFrameRateIsRefreshedOnceMoreThanATenthOfASecondHasPassed)
{
    // Takes over the time before the first frame, so the deltas are exactly those advanced below.
    ManualClock clock;
    director->setDisplayStats(true);
    director->runWithScene(RecordingScene::create(&log));
    director->runFrame(); // the first delta is 0
    for (int frame = 0; frame < 2; ++frame) {
        clock.advanceSeconds(0.04);
        director->runFrame();
    }
    EXPECT_EQ(stats().getFrameRateLabel()->getString(), "00.0") << "0.08 s is not enough";
    // The frame with delta 0 counts as well: 1 + 2 = 3.
    EXPECT_EQ(stats().getFramesSinceRefresh(), 3u);

    // The total becomes 0.12 s, past the limit of 0.1 s, and 4 / 0.12 = 33.3 frames per second.
    clock.advanceSeconds(0.04);
    director->runFrame();
    // Four frames in 0.12 s; the manual clock stands still while a frame draws.
    EXPECT_EQ(stats().getFrameRateLabel()->getString(), "33.3 / 0.000");
    // The refresh starts a new interval from zero.
    EXPECT_EQ(stats().getFramesSinceRefresh(), 0u);
}

TEST_F(DirectorStatsTest, NewLabelsShowTheCountsAgain)
{
    director->setDisplayStats(true);
    director->runWithScene(RecordingScene::create(&log));
    director->runFrame();
    director->runFrame();
    // A copy of the text, because the label it came from is replaced below.
    const std::string shown = stats().getDrawCallsLabel()->getString();
    // Were the text still the initial one, the comparison after the replacement would prove
    // nothing.
    ASSERT_NE(shown, "000");

    // Same counts as before: new labels must still leave their initial text.
    director->createStatsLabels();
    EXPECT_EQ(stats().getDrawCallsLabel()->getString(), "000");
    director->runFrame();
    EXPECT_EQ(stats().getDrawCallsLabel()->getString(), shown);
}

} // namespace
