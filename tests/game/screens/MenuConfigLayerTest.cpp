/*
 * Checks the volume sliders of the settings layer against three places that hold a volume: the
 * slider, SoundManager and the save file. A change reaches SoundManager immediately but the file
 * later, when the touch ends or the layer leaves, so the tests read the file both before and after
 * that moment. The fixture puts the volumes at a value the tests do not otherwise use, and show()
 * builds the layer and returns its sliders, which the touch helpers then aim at.
 */
#include "game/screens/MenuConfigLayer.h"

#include "MenuScreenFixture.h"

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/nodes/Sprite.h"
#include "engine/text/Label.h"
#include "engine/widgets/ControlSlider.h"
#include "game/GameHelpers.h"
#include "game/SoundManager.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Point;
using engine::extension::ControlSlider;

// In the order of the sliders from top to bottom, so that a row number picks both the slider and
// its key.
constexpr const char* KEYS[] = {"BGM_VOLUME", "SE_VOLUME", "VOICE_VOLUME"};

class MenuConfigLayerTest : public screens_testing::MenuScreenFixture {
protected:
    void SetUp() override
    {
        MenuScreenFixture::SetUp();
        sound = SoundManager::getInstance();
        // No test moves a slider to 0.3 or expects one there, so a volume that still reads 0.3 is
        // one that the layer left alone.
        for (float* volume : {&bgm, &se, &voice})
            *volume = 0.3f;
        applyRememberedVolumes();
    }

    void TearDown() override
    {
        applyRememberedVolumes();
        MenuScreenFixture::TearDown();
    }

    void applyRememberedVolumes()
    {
        sound->setBgmVolume(bgm);
        sound->setSeVolume(se);
        sound->setVoiceVolume(voice);
    }

    /// A new settings layer in the scene, its slide-in over; its sliders top to bottom.
    std::vector<ControlSlider*> show()
    {
        // With no layer the list is empty, so callers check for three sliders before they index
        // it. A second call replaces the layer pointer with the new visit's layer.
        layer = showLayer<MenuConfigLayer>();
        if (!layer)
            return {};
        std::vector<ControlSlider*> sliders;
        for (engine::Node* node : collectDescendants(layer, 8))
            if (auto* slider = dynamic_cast<ControlSlider*>(node))
                sliders.push_back(slider);
        EXPECT_EQ(sliders.size(), 3u);
        return sliders;
    }

    /// The design point on `slider`'s track at `fraction` of its length (may lie beyond 0 ... 1).
    static Point onTrack(ControlSlider* slider, float fraction)
    {
        // The box is in the slider's own coordinates and is then converted to the world's. A
        // fraction of 0.5 gives the middle of the track, and -0.2 a point a fifth of its length to
        // the left of it.
        const engine::Rect track = slider->getBackgroundSprite()->getBoundingBox();
        return slider->convertToWorldSpace(
            Point(track.origin.x + track.size.width * fraction, track.origin.y + track.size.height * 0.5f));
    }

    static float thumbWidth(ControlSlider* slider) { return slider->getThumbSprite()->getContentSize().width; }

    static float trackWidth(ControlSlider* slider)
    {
        return slider->getBackgroundSprite()->getBoundingBox().size.width;
    }

    /// Whether `key` still holds the fixture's non-number marker.
    static bool unset(const ExSaveData& data, const char* key) { return !data.getBool(key, true); }

    static float musicGain()
    {
        // A gain is never negative, so if the query fails, the -1 left here cannot pass for
        // silence.
        ALfloat gain = -1;
        alGetSourcef(SoundManager::getInstance()->getBgmSource(), AL_GAIN, &gain);
        return gain;
    }

    SoundManager* sound = nullptr;
    MenuConfigLayer* layer = nullptr;
    float bgm = 0, se = 0, voice = 0;
};

TEST_F(MenuConfigLayerTest, SlidersStartAtTheSavedVolumesAndMissingOnesAtTheRightEnd)
{
    store()->setFloat("BGM_VOLUME", 0.25f);
    store()->setFloat("VOICE_VOLUME", 0.0f);
    const std::vector<ControlSlider*> sliders = show();
    ASSERT_EQ(sliders.size(), 3u);
    // The effects volume was not saved, so its slider starts at 1, although SoundManager holds 0.3
    // at that time.
    const float expected[] = {0.25f, 1.0f, 0.0f};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(KEYS[k]);
        EXPECT_FLOAT_EQ(sliders[k]->getValue(), expected[k]);
        EXPECT_FLOAT_EQ(sliders[k]->getMinimumValue(), 0.0f);
        EXPECT_FLOAT_EQ(sliders[k]->getMaximumValue(), 1.0f);
    }
    // Building the screen sets no volume and writes nothing.
    EXPECT_FLOAT_EQ(sound->getBgmVolume(), 0.3f);
    EXPECT_FLOAT_EQ(sound->getSeVolume(), 0.3f);
    EXPECT_FLOAT_EQ(sound->getVoiceVolume(), 0.3f);
    // Leaving is the moment when a pending change is written, so the file is read after it to show
    // that nothing was pending.
    layer->removeFromParent();
    EXPECT_TRUE(unset(*readSaveFile(), "BGM_VOLUME")) << "a volume was written without a change";
}

TEST_F(MenuConfigLayerTest, TheWindowHoldsTheTitleAndTheThreeRowsTopToBottom)
{
    const std::vector<ControlSlider*> sliders = show();
    ASSERT_EQ(sliders.size(), 3u);
    engine::Node* window = sliders[0]->getParent();
    ASSERT_NE(window, nullptr);
    const engine::Director* director = engine::Director::getInstance();
    const Point centre = director->getVisibleOrigin() +
                         Point(director->getVisibleSize().width * 0.5f, director->getVisibleSize().height * 0.5f);
    EXPECT_EQ(window->getPosition(), centre + Point(-70, 0));
    EXPECT_EQ(window->getContentSize(), engine::Size(250, 250));

    // Collected in child order: the title first and then the captions, which is why row k has its
    // caption at k + 1.
    std::vector<engine::Label*> labels;
    for (engine::Node* child : window->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child))
            labels.push_back(label);
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_EQ(labels[0]->getString(), "おんりょう");
    EXPECT_EQ(labels[0]->getPosition(), Point(125, 225));
    EXPECT_EQ(labels[0]->getAnchorPoint(), Point(0.5f, 0.5f));
    // Music, effects and voices at +60, 0 and -60 from the window's middle.
    const struct {
        const char* caption;
        float y;
    } rows[] = {{"BGM", 185}, {"SE", 125}, {"VOICE", 65}};
    // The window is 250 high with its middle at 125, so the rows lie at 185, 125 and 65. A caption
    // ends at x = 75, because its anchor is at its right edge.
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(rows[k].caption);
        EXPECT_EQ(labels[k + 1]->getString(), rows[k].caption);
        EXPECT_EQ(labels[k + 1]->getPosition(), Point(75, rows[k].y));
        EXPECT_EQ(labels[k + 1]->getAnchorPoint(), Point(1.0f, 0.5f));
        EXPECT_EQ(sliders[k]->getParent(), window);
        EXPECT_EQ(sliders[k]->getPosition(), Point(165, rows[k].y));
    }
}

TEST_F(MenuConfigLayerTest, DraggingTheMusicThumbLeftSilencesTheMusicAndSavesOnRelease)
{
    // Music has to be playing, since the gain is read from its OpenAL source.
    sound->playBgm("bgm_menu.dat");
    ASSERT_NE(sound->getBgmSource(), 0u);
    const std::vector<ControlSlider*> sliders = show();
    ASSERT_EQ(sliders.size(), 3u);
    // Nothing is saved for the music, so its thumb stands at the right end, and the drag starts
    // there.
    touchBegin(onTrack(sliders[0], 1.0f));
    touchMove(onTrack(sliders[0], 0.5f));
    EXPECT_NEAR(sound->getBgmVolume(), 0.5f, 0.02f);
    EXPECT_NEAR(musicGain(), 0.5f, 0.02f);
    // Past the left end the volume stops at 0 instead of going negative.
    touchMove(onTrack(sliders[0], -0.2f));
    EXPECT_FLOAT_EQ(sound->getBgmVolume(), 0.0f);
    EXPECT_FLOAT_EQ(musicGain(), 0.0f);
    EXPECT_TRUE(unset(*readSaveFile(), "BGM_VOLUME")) << "written before the touch ended";
    touchEnd(onTrack(sliders[0], -0.2f));
    EXPECT_FLOAT_EQ(readSaveFile()->getFloat("BGM_VOLUME", -1), 0.0f);
    // The others stay as they were, in memory and in the file.
    EXPECT_FLOAT_EQ(sound->getSeVolume(), 0.3f);
    EXPECT_TRUE(unset(*readSaveFile(), "SE_VOLUME"));
}

TEST_F(MenuConfigLayerTest, ATapOnATrackSetsThatVolumeAndHalfAThumbBeyondTheEndsCounts)
{
    const std::vector<ControlSlider*> sliders = show();
    ASSERT_EQ(sliders.size(), 3u);
    // As a fraction of the track, and just under half a thumb. With a thumb of 20 and a track of
    // 200, for example, it is 0.45 * 20 / 200 = 0.045.
    const float halfThumbOut = 0.45f * thumbWidth(sliders[1]) / trackWidth(sliders[1]);
    const struct {
        int row;
        float fraction; ///< along the track; beyond 0 ... 1 by less than half a thumb
        float expected;
    } cases[] = {
        {1, 0.25f, 0.25f},
        {2, 0.75f, 0.75f},
        {1, -halfThumbOut, 0.0f},
        {2, 1.0f + halfThumbOut, 1.0f},
    };
    // Indexed by row like KEYS, so one loop can check the slider, SoundManager and the file for
    // any row.
    float (SoundManager::*getters[])() const = {&SoundManager::getBgmVolume, &SoundManager::getSeVolume,
                                                &SoundManager::getVoiceVolume};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << KEYS[c.row] << " at " << c.fraction);
        tap(onTrack(sliders[c.row], c.fraction));
        EXPECT_NEAR(sliders[c.row]->getValue(), c.expected, 0.02f);
        EXPECT_NEAR((sound->*getters[c.row])(), c.expected, 0.02f);
        EXPECT_NEAR(readSaveFile()->getFloat(KEYS[c.row], -1), c.expected, 0.02f);
    }
}

TEST_F(MenuConfigLayerTest, AChangeNotYetWrittenIsSavedWhenTheLayerLeaves)
{
    const std::vector<ControlSlider*> sliders = show();
    ASSERT_EQ(sliders.size(), 3u);
    // No touch takes place, so no touch end comes to write the value, and leaving the layer is
    // what saves it.
    sliders[2]->setValue(0.4f); // as a slider's own touch handling does
    EXPECT_FLOAT_EQ(sound->getVoiceVolume(), 0.4f);
    EXPECT_TRUE(unset(*readSaveFile(), "VOICE_VOLUME"));
    layer->removeFromParent();
    EXPECT_FLOAT_EQ(readSaveFile()->getFloat("VOICE_VOLUME", -1), 0.4f);
    // A second visit starts from the saved value.
    EXPECT_FLOAT_EQ(show()[2]->getValue(), 0.4f);
}

TEST_F(MenuConfigLayerTest, AHandlerIgnoresASenderThatIsNoSlider)
{
    show();
    ASSERT_NE(layer, nullptr);
    // The layer passes itself as the sender: a valid node but no slider, so the handler has to
    // check the type before it asks for a value.
    layer->onBgmVolumeChanged(layer, ControlSlider::EVENT_VALUE_CHANGED);
    EXPECT_FLOAT_EQ(sound->getBgmVolume(), 0.3f);
    // Read from the store itself rather than the file, since an unwritten change would show up
    // here first.
    EXPECT_TRUE(unset(*store(), "BGM_VOLUME"));
}

} // namespace
