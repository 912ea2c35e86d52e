#include "LoopbackMixer.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cmath>
#include <cstdint>

namespace {

// The limiter lowers its gain for a loud stretch and lets it rise again over
// a fraction of a second; the silence after each mix gives the next one a
// limiter at rest, as a stack after a quiet moment of play meets it.
const size_t REST_FRAMES = LoopbackMixer::RATE;

LPALCLOOPBACKOPENDEVICESOFT openLoopback()
{
    return reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
}

std::vector<int16_t> toShorts(const std::vector<float>& samples)
{
    std::vector<int16_t> shorts;
    shorts.reserve(samples.size());
    for (float sample : samples)
        shorts.push_back(static_cast<int16_t>(std::lround(std::fmax(-32768.0f, std::fmin(32767.0f, sample * 32768)))));
    return shorts;
}

} // namespace

LoopbackMixer::LoopbackMixer(Limiter limiter)
{
    const ALCint wanted = limiter == Limiter::ON ? ALC_TRUE : ALC_FALSE;
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") || !openLoopback()) {
        _error = "OpenAL has no loopback device";
        return;
    }
    _device = openLoopback()(nullptr);
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, RATE, ALC_OUTPUT_LIMITER_SOFT, wanted, 0};
    _context = _device ? alcCreateContext(_device, attributes) : nullptr;
    if (!_context || !alcMakeContextCurrent(_context)) {
        _error = "the loopback device takes no stereo float context";
        return;
    }
    ALCint running = -1;
    alcGetIntegerv(_device, ALC_OUTPUT_LIMITER_SOFT, 1, &running);
    if (running != wanted)
        _error = limiter == Limiter::ON ? "the loopback device runs without its output limiter"
                                        : "the loopback device keeps its output limiter on";
}

LoopbackMixer::~LoopbackMixer()
{
    if (_context) {
        if (alcMakeContextCurrent(_context))
            alDeleteBuffers(static_cast<ALsizei>(_buffers.size()), _buffers.data());
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(_context);
    }
    if (_device)
        alcCloseDevice(_device);
}

bool LoopbackMixer::makeCurrent()
{
    // Two mixers may live at once (one with the limiter, one without); each call goes to its own.
    return ready() && alcMakeContextCurrent(_context);
}

unsigned int LoopbackMixer::load(const DecodedSound& sound)
{
    if (!makeCurrent() || (sound.channels != 1 && sound.channels != 2))
        return 0;
    const std::vector<int16_t> shorts = toShorts(sound.samples);
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, sound.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, shorts.data(),
                 static_cast<ALsizei>(shorts.size() * sizeof(int16_t)), static_cast<ALsizei>(sound.rate));
    if (alGetError() != AL_NO_ERROR)
        return 0;
    _buffers.push_back(buffer);
    return buffer;
}

std::vector<float> LoopbackMixer::mix(const std::vector<Start>& starts, size_t frames)
{
    if (!makeCurrent())
        return {};
    std::vector<ALuint> sources(starts.size());
    alGenSources(static_cast<ALsizei>(sources.size()), sources.data());
    for (size_t i = 0; i < starts.size(); ++i) {
        alSourcei(sources[i], AL_BUFFER, static_cast<ALint>(starts[i].buffer));
        alSourcei(sources[i], AL_LOOPING, starts[i].loops ? AL_TRUE : AL_FALSE);
        alSourcei(sources[i], AL_SAMPLE_OFFSET, static_cast<ALint>(starts[i].offset));
    }
    // One call, so that no mixing step falls between two of the starts.
    alSourcePlayv(static_cast<ALsizei>(sources.size()), sources.data());
    std::vector<float> out = render(frames);
    alSourceStopv(static_cast<ALsizei>(sources.size()), sources.data());
    alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
    render(REST_FRAMES);
    return out;
}

std::vector<float> LoopbackMixer::render(size_t frames)
{
    auto renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(_device, "alcRenderSamplesSOFT"));
    std::vector<float> out(frames * 2);
    renderSamples(_device, out.data(), static_cast<ALCsizei>(frames));
    return out;
}
