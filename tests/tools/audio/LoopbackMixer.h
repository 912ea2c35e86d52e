#pragma once
/// OpenAL Soft mixing to memory instead of to a speaker: a loopback device,
/// stereo at 44100 Hz, as the game's device is set up — its output limiter
/// on — and float samples, so that nothing after the limiter clamps what the
/// mixer makes: a sample beyond full scale stays visible to the test. With
/// the limiter off it gives the mix the limiter is handed, to compare.
///
/// Sources play as the game's do at full volumes: gain 1, pitch 1, at the
/// listener's position (an effect at pan 0, a voice where OpenAL puts it).
///
/// Usage:
/// \code
/// LoopbackMixer mixer;
/// ASSERT_TRUE(mixer.ready()) << mixer.error();
/// unsigned int pop = mixer.load(DecodedSound::fromAsset("se_magic5"));
/// std::vector<float> out = mixer.mix({{pop, 0}}, 44100); // L R L R ...
/// \endcode

#include "DecodedSound.h"

#include <cstddef>
#include <string>
#include <vector>

struct ALCcontext_struct;
struct ALCdevice_struct;

class LoopbackMixer {
public:
    /// One sound of a mix: a loaded buffer started `offset` frames into it.
    struct Start {
        unsigned int buffer;
        size_t offset;
        bool loops = false;
    };

    /// Whether the device's output limiter runs.
    enum class Limiter { ON, OFF };

    static const int RATE = 44100;

    explicit LoopbackMixer(Limiter limiter = Limiter::ON);
    ~LoopbackMixer();
    LoopbackMixer(const LoopbackMixer&) = delete;
    LoopbackMixer& operator=(const LoopbackMixer&) = delete;

    /// False when OpenAL has no loopback device, the format or the limiter as asked;
    /// `error()` says which.
    bool ready() const { return _error.empty(); }
    const std::string& error() const { return _error; }

    /// Copy a sound into a buffer of the device (16-bit, as the game loads it).
    /// Returns the buffer name, 0 on failure; the mixer deletes it at its end.
    unsigned int load(const DecodedSound& sound);

    /// Start every sound in the same instant, as one frame of the game starts
    /// them, mix `frames` frames and stop them. Returns interleaved stereo.
    std::vector<float> mix(const std::vector<Start>& starts, size_t frames);

private:
    /// Make this mixer's context current; false when it has none.
    bool makeCurrent();
    std::vector<float> render(size_t frames);

    ALCdevice_struct* _device = nullptr;
    ALCcontext_struct* _context = nullptr;
    std::vector<unsigned int> _buffers;
    std::string _error;
};
