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

/// One stack a frame of play can start.
struct Stack {
    std::string name;
    std::vector<DecodedSound> sounds;
    DecodedSound added; // its samples added, to find its loudest moment
};

// A frame in which a match fires a special: removing the group fires the
// special on or beside one of its cells (the staff's effect and its voice),
// and the cells the special marks are removed in the same frame. Each of the two
// removals starts the pop and an attack voice, two numbers that never repeat
// one another; the pop has one source, so its second start only restarts it.
// Of each staff's stacks the loudest, the pair of attack voices whose samples
// add up highest.
std::vector<Stack> loudestStacks()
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
        for (size_t a = 0; a < attacks.size(); ++a) {
            for (size_t b = a + 1; b < attacks.size(); ++b) {
                DecodedSound added = addedTogether({&effect, &voice, &pop, &attacks[a], &attacks[b]});
                if (added.peak() <= loudest.added.peak())
                    continue;
                loudest.name = std::string(staff.effect) + " + " + staff.voice + " + se_magic5 + " + attacks[a].name
                    + " + " + attacks[b].name;
                loudest.added = std::move(added);
                loudest.sounds = {effect, voice, pop, attacks[a], attacks[b]};
            }
        }
        stacks.push_back(std::move(loudest));
    }
    return stacks;
}

/// A moment as a listener hears one: loudness meters take 400 ms.
constexpr size_t MOMENT_FRAMES = LoopbackMixer::RATE * 2 / 5;

/// Root mean square of the interleaved stereo `samples` over the moment centred on `frame`.
double momentRms(const std::vector<float>& samples, size_t frame)
{
    const size_t frames = samples.size() / 2;
    const size_t first = frame > MOMENT_FRAMES / 2 ? std::min(frame - MOMENT_FRAMES / 2, frames) : 0;
    const size_t end = std::min(first + MOMENT_FRAMES, frames);
    double sum = 0;
    for (size_t i = 2 * first; i < 2 * end; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return end > first ? std::sqrt(sum / static_cast<double>(2 * (end - first))) : 0;
}

/// The stacks started over a looping track, in one mixer.
class StacksOverMusic {
public:
    StacksOverMusic(LoopbackMixer& mixer, const DecodedSound& track, const std::vector<Stack>& stacks)
        : _mixer(mixer), _track(mixer.load(track))
    {
        for (const Stack& stack : stacks) {
            _buffers.emplace_back();
            for (const DecodedSound& sound : stack.sounds)
                _buffers.back().push_back(mixer.load(sound));
        }
    }

    /// The mix of stack `index` started `offset` frames into the track, for the stack's length.
    std::vector<float> mix(size_t index, size_t offset, size_t frames)
    {
        std::vector<LoopbackMixer::Start> starts{{_track, offset, true}};
        for (unsigned int buffer : _buffers[index])
            starts.push_back({buffer, 0});
        return _mixer.mix(starts, frames);
    }

private:
    LoopbackMixer& _mixer;
    unsigned int _track;
    std::vector<std::vector<unsigned int>> _buffers;
};

// The music loops and a match may come at any of its moments: each stack is
// started so that its highest sample meets the music's highest, and again so
// that the lowest meet, the worst a player can hit. The samples added come
// above full scale there, and the device's limiter holds them at full scale by
// turning the whole mix down, the music under the stack with it. How far it
// must turn it down is the game's doing, the levels of its sounds: over the
// stack's moment the music must stay within its loudness range (no lower than
// -22 dBFS RMS), or the player hears it drop away under every special.
// (A float device clamps nothing, so an overshoot of the limiter would show
// here too. Its gain is worked out in float through logarithms, and on some
// CPUs the held peak lands a rounding above 1.0: less than one step of 16-bit
// output is allowed, far below the tenths of a decibel a late attack leaves.)
constexpr float LIMITER_CEILING = 1.0f + 1.0f / 32768;

TEST(SoundMixTest, UnderTheLoudestStackOfAFrameTheLimiterKeepsTheMusicInItsRange)
{
    LoopbackMixer limited; // as the game's device
    LoopbackMixer open(LoopbackMixer::Limiter::OFF);
    ASSERT_TRUE(limited.ready()) << limited.error();
    ASSERT_TRUE(open.ready()) << open.error();
    const std::vector<Stack> stacks = loudestStacks();

    for (const char* music : {"bgm_game", "bgm_victory", "bgm_gameover"}) {
        const DecodedSound track = DecodedSound::fromAsset(music);
        ASSERT_GT(track.frames(), 0u) << music;
        StacksOverMusic heard(limited, track, stacks), handed(open, track, stacks);
        double deepest = 0; // dB the limiter takes off a stack's moment, at most
        float loudest = 0, loudestHanded = 0;
        std::string deepestName;
        for (size_t index = 0; index < stacks.size(); ++index) {
            const Stack& stack = stacks[index];
            for (int sign : {1, -1}) {
                const size_t offset = (extremeFrame(track, sign) + track.frames()
                                       - extremeFrame(stack.added, sign) % track.frames())
                    % track.frames();
                const std::vector<float> out = heard.mix(index, offset, stack.added.frames());
                const std::vector<float> in = handed.mix(index, offset, stack.added.frames());
                const size_t peak = extremeFrame(stack.added, sign);
                const double taken = dbfs(momentRms(in, peak)) - dbfs(momentRms(out, peak));
                if (taken > deepest) {
                    deepest = taken;
                    deepestName = stack.name;
                }
                loudest = std::max(loudest, peakOf(out));
                loudestHanded = std::max(loudestHanded, peakOf(in));
            }
        }
        const double level = dbfs(track.rms());
        EXPECT_GE(level - deepest, -22.0) << music << " under " << deepestName;
        EXPECT_LE(loudest, LIMITER_CEILING) << music << ": held at full scale";
        std::printf("%s at %.1f dBFS RMS: the limiter takes %.2f dB off the moment of %s; the loudest stack peaks at "
                    "%.2f dBFS into the limiter, %.2f dBFS out of it\n",
                    music, level, deepest, deepestName.c_str(), dbfs(loudestHanded), dbfs(loudest));
    }
}

} // namespace
