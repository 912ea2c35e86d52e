// The generated sounds, decoded as the game's sound manager decodes them.
#include "DecodedSound.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

struct SoundCase {
    std::string name;
    int channels;
    double shortest, longest; // seconds
    bool loops;
};

std::vector<SoundCase> allSounds()
{
    std::vector<SoundCase> sounds;
    for (const char* music : {"bgm_menu", "bgm_game", "bgm_gameover", "bgm_victory"})
        sounds.push_back({music, 2, 20, 60, true});
    // Effects and voices are mono so that a pan places them.
    for (const char* effect : {"se_select", "se_unselect", "se_activate", "se_magic5"})
        sounds.push_back({effect, 1, 0.05, 1.0, false});
    for (const char* magic : {"se_magic0", "se_magic1", "se_magic2", "se_magic3"})
        sounds.push_back({magic, 1, 0.3, 3.0, false});
    std::vector<std::string> voices = {"vo_start", "vo_magic0", "vo_magic1", "vo_magic2"};
    for (const auto& [prefix, count] : std::vector<std::pair<std::string, int>>{
             {"vo_attack", 9}, {"vo_miss", 4}, {"vo_victory", 5}, {"vo_gameover", 3}}) {
        for (int i = 0; i < count; ++i)
            voices.push_back(prefix + std::to_string(i));
    }
    for (const std::string& voice : voices)
        sounds.push_back({voice, 1, 0.2, 2.5, false});
    return sounds;
}

void PrintTo(const SoundCase& sound, std::ostream* out)
{
    *out << sound.name;
}

class SoundAssetTest : public ::testing::TestWithParam<SoundCase> {};

TEST_P(SoundAssetTest, DecodesToAnAudibleSoundOfTheRightLength)
{
    const SoundCase& sound = GetParam();
    const DecodedSound decoded = DecodedSound::fromAsset(sound.name);
    EXPECT_EQ(decoded.channels, sound.channels);
    EXPECT_EQ(decoded.rate, 44100);
    double seconds = static_cast<double>(decoded.frames()) / decoded.rate;
    EXPECT_GE(seconds, sound.shortest);
    EXPECT_LE(seconds, sound.longest);
    EXPECT_GT(dbfs(decoded.rms()), -40) << "not silent";
}

// A player hears a single sound at full volume without raising the system's
// volume, and no sound clips on its own: the last decibel is the room the
// device's resampling needs, whose output can overshoot the samples a little.
// None lies so far down that it would drown under the others.
TEST_P(SoundAssetTest, PeaksLoudButAtLeastOneDecibelBelowFullScale)
{
    const DecodedSound decoded = DecodedSound::fromAsset(GetParam().name);
    const double peak = dbfs(decoded.peak());
    EXPECT_LE(peak, -1.0);
    EXPECT_GT(peak, -20.0);
    std::printf("%s: peak %.1f dBFS\n", GetParam().name.c_str(), peak);
}

TEST_P(SoundAssetTest, MusicLoopsWithoutAClickAndOtherSoundsEndInSilence)
{
    const SoundCase& sound = GetParam();
    const DecodedSound decoded = DecodedSound::fromAsset(sound.name);
    ASSERT_GT(decoded.frames(), 1u);
    const size_t frames = decoded.frames();
    for (int channel = 0; channel < decoded.channels; ++channel) {
        auto at = [&](size_t frame) { return decoded.samples[(frame % frames) * decoded.channels + channel]; };
        if (!sound.loops) {
            EXPECT_NEAR(at(frames - 1), 0.0, 0.02) << "channel " << channel << ": the sound fades out";
            continue;
        }
        // A click is a step far larger than the music's own steps around it
        // (hats and snares make those large too).
        float around = 0.05f;
        for (size_t i = frames - 220; i < frames + 220; ++i) {
            if (i != frames - 1)
                around = std::max(around, std::abs(at(i + 1) - at(i)));
        }
        EXPECT_LE(std::abs(at(0) - at(frames - 1)), around) << "channel " << channel << ": the end flows into the start";
    }
}

INSTANTIATE_TEST_SUITE_P(Sounds, SoundAssetTest, ::testing::ValuesIn(allSounds()),
                         [](const ::testing::TestParamInfo<SoundCase>& info) { return info.param.name; });

// Each track, played whole at full volumes, is as loud as a casual game's
// music bed (about -20 dBFS RMS), so that the player hears it over a room.
TEST(MusicLevelTest, EveryTrackSitsAtAMusicBedsLoudness)
{
    for (const char* music : {"bgm_menu", "bgm_game", "bgm_gameover", "bgm_victory"}) {
        const double rms = dbfs(DecodedSound::fromAsset(music).rms());
        EXPECT_GE(rms, -22.0) << music;
        EXPECT_LE(rms, -16.0) << music;
        std::printf("%s: rms %.1f dBFS\n", music, rms);
    }
}

} // namespace
