// The loudest moment of a stage, mixed by OpenAL Soft as the game's device
// mixes it, at every volume 1.0.
#include "DecodedSound.h"
#include "LoopbackMixer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

/// The frame of a sound's highest sample (`sign` 1) or of its lowest (`sign`
/// -1), on any channel.
size_t extremeFrame(const DecodedSound& sound, int sign)
{
    const std::vector<float>& samples = sound.samples;
    const auto extreme = std::max_element(samples.begin(), samples.end(),
                                          [sign](float a, float b) { return sign * a < sign * b; });
    return static_cast<size_t>(extreme - samples.begin()) / sound.channels;
}

/// Mono sounds started together, added sample by sample: the stack before any mixer.
DecodedSound addedTogether(const std::vector<const DecodedSound*>& sounds)
{
    DecodedSound sum{"", 1, LoopbackMixer::RATE, {}};
    for (const DecodedSound* sound : sounds) {
        sum.samples.resize(std::max(sum.samples.size(), sound->samples.size()));
        for (size_t i = 0; i < sound->samples.size(); ++i)
            sum.samples[i] += sound->samples[i];
    }
    return sum;
}

/// One stack a frame of play can start, ready for the mixer.
struct Stack {
    std::string name;
    std::vector<unsigned int> buffers;
    DecodedSound added; // its samples added, to find its loudest moment
};

// A frame in which a match fires a special: removing the group fires the
// special on or beside one of its cells (the staff's effect and its voice),
// and the cells the special marks are removed in the same frame. Each of the two
// removals starts the pop and an attack voice, two numbers that never repeat
// one another; the pop has one source, so its second start only restarts it.
// Of each staff's stacks the loudest, the pair of attack voices whose samples
// add up highest.
std::vector<Stack> loudestStacks(LoopbackMixer& mixer)
{
    const struct {
        const char* effect;
        const char* voice;
    } staffs[] = {{"se_magic1", "vo_magic1"}, {"se_magic3", "vo_magic2"}, {"se_magic2", "vo_magic0"}};
    const DecodedSound pop = DecodedSound::fromAsset("se_magic5");
    std::vector<DecodedSound> attacks;
    for (int i = 0; i < 9; ++i)
        attacks.push_back(DecodedSound::fromAsset("vo_attack" + std::to_string(i)));

    std::vector<Stack> stacks;
    for (const auto& staff : staffs) {
        const DecodedSound effect = DecodedSound::fromAsset(staff.effect);
        const DecodedSound voice = DecodedSound::fromAsset(staff.voice);
        Stack loudest;
        std::vector<const DecodedSound*> sounds;
        for (size_t a = 0; a < attacks.size(); ++a) {
            for (size_t b = a + 1; b < attacks.size(); ++b) {
                DecodedSound added = addedTogether({&effect, &voice, &pop, &attacks[a], &attacks[b]});
                if (added.peak() <= loudest.added.peak())
                    continue;
                loudest.name = std::string(staff.effect) + " + " + staff.voice + " + se_magic5 + " + attacks[a].name
                    + " + " + attacks[b].name;
                loudest.added = std::move(added);
                sounds = {&effect, &voice, &pop, &attacks[a], &attacks[b]};
            }
        }
        for (const DecodedSound* sound : sounds)
            loudest.buffers.push_back(mixer.load(*sound));
        stacks.push_back(std::move(loudest));
    }
    return stacks;
}

// The music loops and a match may come at any of its moments: each stack is
// started so that its highest sample meets the music's highest, and again so
// that the lowest meet, the worst a player can hit. The samples added come
// far above full scale there; the device's limiter must hold them within it
// (a float device clamps nothing, so an overshoot would show here, and on a
// 16-bit device it would clip).
TEST(SoundMixTest, TheLoudestStackOfAFrameOverTheMusicStaysWithinFullScale)
{
    LoopbackMixer mixer;
    ASSERT_TRUE(mixer.ready()) << mixer.error();
    const std::vector<Stack> stacks = loudestStacks(mixer);

    for (const char* music : {"bgm_game", "bgm_victory", "bgm_gameover"}) {
        const DecodedSound track = DecodedSound::fromAsset(music);
        const unsigned int trackBuffer = mixer.load(track);
        ASSERT_NE(trackBuffer, 0u) << music;
        float loudest = 0, loudestAdded = 0;
        std::string loudestName;
        for (const Stack& stack : stacks) {
            loudestAdded = std::max(loudestAdded, track.peak() + stack.added.peak());
            for (int sign : {1, -1}) {
                const size_t offset = (extremeFrame(track, sign) + track.frames()
                                       - extremeFrame(stack.added, sign) % track.frames())
                    % track.frames();
                std::vector<LoopbackMixer::Start> starts{{trackBuffer, offset, true}};
                for (unsigned int buffer : stack.buffers)
                    starts.push_back({buffer, 0});
                const float peak = peakOf(mixer.mix(starts, stack.added.frames()));
                if (peak > loudest) {
                    loudest = peak;
                    loudestName = stack.name;
                }
            }
        }
        EXPECT_LE(loudest, 1.0f) << music << " with " << loudestName;
        std::printf("%s: the loudest stack, %s, peaks at %.2f dBFS out of the mixer (its samples and the music's "
                    "peak add up to %.1f dBFS)\n",
                    music, loudestName.c_str(), dbfs(loudest), dbfs(loudestAdded));
    }
}

} // namespace
