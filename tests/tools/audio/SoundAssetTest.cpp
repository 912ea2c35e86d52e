// The generated sounds, decoded with libvorbisfile from memory as the game's
// sound manager decodes them.
#include "../AssetFile.h"

#include <algorithm>
#include <cmath>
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
    ASSERT_TRUE(decode(testing_support::readAsset("Sound", sound.name + ".dat"), decoded));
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
    double rms = std::sqrt(sum / decoded.samples.size());
    EXPECT_GT(rms, 0.03) << "not silent";
    EXPECT_GT(peak, 0.4) << "normalised";
    EXPECT_LT(peak, 1.0) << "no clipping";
}

TEST_P(SoundAssetTest, MusicLoopsWithoutAClickAndOtherSoundsEndInSilence)
{
    const SoundCase& sound = GetParam();
    Decoded decoded;
    ASSERT_TRUE(decode(testing_support::readAsset("Sound", sound.name + ".dat"), decoded));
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

} // namespace
