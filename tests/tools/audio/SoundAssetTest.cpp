// The generated sounds, decoded with libvorbisfile from memory as the game's
// sound manager decodes them.
#include "../AssetFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>
#include <vorbis/vorbisfile.h>

namespace {

struct Decoded {
    int channels = 0;
    long rate = 0;
    std::vector<float> samples; // interleaved, -1..1
    size_t frames() const { return channels ? samples.size() / channels : 0; }
};

struct MemoryStream {
    const std::string* bytes;
    size_t position = 0;
};

size_t readStream(void* buffer, size_t size, size_t count, void* source)
{
    auto* stream = static_cast<MemoryStream*>(source);
    size_t n = std::min(count, (stream->bytes->size() - stream->position) / size);
    std::memcpy(buffer, stream->bytes->data() + stream->position, n * size);
    stream->position += n * size;
    return n;
}

bool decode(const std::string& bytes, Decoded& decoded)
{
    MemoryStream stream{&bytes};
    OggVorbis_File file;
    ov_callbacks callbacks{readStream, nullptr, nullptr, nullptr};
    if (ov_open_callbacks(&stream, &file, nullptr, 0, callbacks) != 0)
        return false;
    decoded.channels = ov_info(&file, -1)->channels;
    decoded.rate = ov_info(&file, -1)->rate;
    char buffer[8192];
    int section = 0;
    long got;
    while ((got = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section)) > 0) {
        for (long i = 0; i + 1 < got; i += 2) {
            int16_t value;
            std::memcpy(&value, buffer + i, 2);
            decoded.samples.push_back(value / 32768.0f);
        }
    }
    ov_clear(&file);
    return got == 0;
}

double dbfs(double amplitude)
{
    return 20 * std::log10(amplitude);
}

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
    Decoded decoded;
    ASSERT_TRUE(decode(asset_files::readAsset("Sound", sound.name + ".dat"), decoded));
    EXPECT_EQ(decoded.channels, sound.channels);
    EXPECT_EQ(decoded.rate, 44100);
    double seconds = static_cast<double>(decoded.frames()) / decoded.rate;
    EXPECT_GE(seconds, sound.shortest);
    EXPECT_LE(seconds, sound.longest);

    double sum = 0;
    float peak = 0;
    for (float sample : decoded.samples) {
        sum += sample * sample;
        peak = std::max(peak, std::abs(sample));
    }
    // Every sound sits well below full scale (the mix's headroom), none so far
    // that it would drown under the others.
    double rms = std::sqrt(sum / decoded.samples.size());
    EXPECT_GT(dbfs(rms), -40) << "not silent";
    EXPECT_GT(dbfs(peak), -20) << "normalised";
    EXPECT_LT(peak, 1.0) << "no clipping";
}

TEST_P(SoundAssetTest, MusicLoopsWithoutAClickAndOtherSoundsEndInSilence)
{
    const SoundCase& sound = GetParam();
    Decoded decoded;
    ASSERT_TRUE(decode(asset_files::readAsset("Sound", sound.name + ".dat"), decoded));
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

// ---- the mix -------------------------------------------------------------------

Decoded decodedSound(const std::string& name)
{
    Decoded decoded;
    EXPECT_TRUE(decode(asset_files::readAsset("Sound", name + ".dat"), decoded)) << name;
    return decoded;
}

/// The highest and the lowest sample of a mix.
struct Extremes {
    float highest = 0, lowest = 0;
    float peak() const { return std::max(highest, -lowest); }
};

/// Mono sounds started in the same frame, added sample by sample.
Extremes mixedFromOneStart(const std::vector<const Decoded*>& sounds)
{
    size_t frames = 0;
    for (const Decoded* sound : sounds)
        frames = std::max(frames, sound->frames());
    std::vector<float> mix(frames, 0.0f);
    for (const Decoded* sound : sounds)
        for (size_t i = 0; i < sound->frames(); ++i)
            mix[i] += sound->samples[i];
    Extremes extremes;
    for (float sample : mix) {
        extremes.highest = std::max(extremes.highest, sample);
        extremes.lowest = std::min(extremes.lowest, sample);
    }
    return extremes;
}

// The loudest moment of a stage, at every volume 1.0: the frame in which a
// match clears its pieces (the pop and an attack voice) and fires a special
// (the staff's effect and its voice) starts those four sounds together, over
// the music of the play screen. The music loops and a match may come at any of
// its moments, so its highest sample can meet the four sounds' highest: the
// two add. A mono sound may reach an output channel at its full level (a
// centred source on a centre speaker). The limit keeps 1 dB below full scale
// for the device's resampling, whose output can overshoot the samples a little.
TEST(SoundMixTest, TheLoudestMomentOfAStageStaysBelowFullScale)
{
    const struct {
        const char* effect;
        const char* voice;
    } staffs[] = {{"se_magic1", "vo_magic1"}, {"se_magic3", "vo_magic2"}, {"se_magic2", "vo_magic0"}};
    const Decoded pop = decodedSound("se_magic5");
    std::vector<Decoded> attacks;
    for (int i = 0; i < 9; ++i)
        attacks.push_back(decodedSound("vo_attack" + std::to_string(i)));

    Extremes loudestMatch;
    std::string loudestMatchName;
    for (const auto& staff : staffs) {
        const Decoded effect = decodedSound(staff.effect);
        const Decoded voice = decodedSound(staff.voice);
        for (size_t i = 0; i < attacks.size(); ++i) {
            const Extremes match = mixedFromOneStart({&pop, &attacks[i], &effect, &voice});
            if (match.peak() > loudestMatch.peak()) {
                loudestMatch = match;
                loudestMatchName = std::string(staff.effect) + " + " + staff.voice + " + se_magic5 + vo_attack"
                    + std::to_string(i);
            }
        }
    }

    for (const char* music : {"bgm_game", "bgm_victory", "bgm_gameover"}) {
        const Decoded track = decodedSound(music);
        ASSERT_EQ(track.channels, 2) << music;
        double sum = 0;
        for (int channel = 0; channel < 2; ++channel) {
            Extremes own;
            for (size_t i = channel; i < track.samples.size(); i += 2) {
                own.highest = std::max(own.highest, track.samples[i]);
                own.lowest = std::min(own.lowest, track.samples[i]);
                sum += double(track.samples[i]) * track.samples[i];
            }
            const double worst = std::max(own.highest + loudestMatch.highest, -(own.lowest + loudestMatch.lowest));
            EXPECT_LT(dbfs(worst), -1.0) << music << " channel " << channel << " with " << loudestMatchName;
            std::printf("%s channel %d: peak %.1f dBFS with %s (the match alone %.1f dBFS)\n", music, channel,
                        dbfs(worst), loudestMatchName.c_str(), dbfs(loudestMatch.peak()));
        }
        std::printf("%s: rms %.1f dBFS\n", music, dbfs(std::sqrt(sum / track.samples.size())));
    }
}

} // namespace
