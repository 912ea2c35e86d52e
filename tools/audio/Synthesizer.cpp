/*
 * Renders the notes of a score into one stereo buffer. render() sizes _dry, adds each note to it,
 * then runs addReverb() and finish(). renderTone() and renderDrum() compute mono samples and leave
 * placing, panning and wrapping to mix(). The reverb comes before finish(), which needs the
 * complete sound to measure the peak and find the end. In a looping score the buffer is as long as
 * the song, and whatever rings past it is added at the head.
 */
#include "Synthesizer.h"

#include "Reverb.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

const double PI = 3.14159265358979323846;
// Drums ring out on their own, whatever the written length.
const double DRUM_SECONDS = 1.2;
const double TAIL_SECONDS = 1.5;
const float SILENCE = 1e-3f; // -60 dB of the peak
const double FADE_OUT_SECONDS = 0.01;

/// Deterministic white noise, so that every build makes the same files.
class Noise {
public:
    // An xorshift state of 0 would stay 0 for good; the constant keeps seed 0, the first note,
    // clear of it.
    explicit Noise(size_t seed) : _state(0x9E3779B97F4A7C15ull ^ (seed * 0xBF58476D1CE4E5B9ull)) {}
    float next()
    {
        _state ^= _state << 13;
        _state ^= _state >> 7;
        _state ^= _state << 17;
        return static_cast<float>((_state >> 40) / double(1 << 23) - 1.0);
    }

private:
    uint64_t _state;
};

/// Two-pole state-variable filter (trapezoidal form: stable at any cut-off).
class Filter {
public:
    // Must run before process(), whose low-pass output stays 0 while the coefficients are 0. The
    // filter's memory is left alone, so the cut-off can move during a note.
    void setCutoff(double hz, int sampleRate)
    {
        // tan() grows without bound towards half the sample rate, so the cut-off stops at 45 % of
        // it, 19845 Hz at 44100.
        double g = std::tan(PI * std::min(hz, sampleRate * 0.45) / sampleRate);
        const double k = 1.4142;
        _a1 = 1 / (1 + g * (g + k));
        _a2 = g * _a1;
        _a3 = g * _a2;
        _k = k;
    }
    // Returns the low-pass output; `high` gets the high-pass one.
    float process(float input, float* high = nullptr)
    {
        double v3 = input - _ic2;
        double v1 = _a1 * _ic1 + _a2 * v3;
        double v2 = _ic2 + _a2 * _ic1 + _a3 * v3;
        _ic1 = 2 * v1 - _ic1;
        _ic2 = 2 * v2 - _ic2;
        if (high)
            *high = static_cast<float>(input - _k * v1 - v2);
        return static_cast<float>(v2);
    }

private:
    double _a1 = 0, _a2 = 0, _a3 = 0, _k = 0, _ic1 = 0, _ic2 = 0;
};

// Smooths the step of a square or saw wave at `phase` (0..1) for an increment `dt`,
// which keeps the high notes from aliasing into a hiss.
double polyBlep(double phase, double dt)
{
    // At phase 0 this gives -1: the saw's -1 minus -1 is 0, the middle of its jump from 1 down.
    if (phase < dt) {
        phase /= dt;
        return phase + phase - phase * phase - 1;
    }
    if (phase > 1 - dt) {
        phase = (phase - 1) / dt;
        return phase * phase + phase + phase + 1;
    }
    return 0;
}

double oscillator(const std::string& wave, double phase, double dt)
{
    if (wave == "sine")
        return std::sin(2 * PI * phase);
    if (wave == "triangle")
        return 4 * std::abs(phase - 0.5) - 1;
    if (wave == "saw")
        return 2 * phase - 1 - polyBlep(phase, dt);
    double width = wave == "pulse" ? 0.25 : 0.5;
    // The wave rises at phase 0 and falls at width, so each edge has its own correction; the
    // shifted phase is 0 at the falling one.
    double square = (phase < width ? 1 : -1) + polyBlep(phase, dt) - polyBlep(std::fmod(phase + 1 - width, 1.0), dt);
    return square * 0.7;
}

float envelope(const Instrument& instrument, double t, double gate)
{
    auto held = [&](double time) {
        double attack = std::max(instrument.attack, 0.002f);
        if (time < attack)
            return time / attack;
        // A decay of 0 leaves this range empty, so the division below does not happen.
        if (time < attack + instrument.decay)
            return 1 - (1 - instrument.sustain) * (time - attack) / instrument.decay;
        return static_cast<double>(instrument.sustain);
    };
    if (t < gate)
        return static_cast<float>(held(t));
    double release = std::max(instrument.release, 0.005f);
    // The release starts from the level at the gate, so a note let go during its attack does not
    // jump: attack 0.1 and gate 0.05 fade from 0.5.
    return static_cast<float>(held(gate) * std::max(0.0, 1 - (t - gate) / release));
}

} // namespace

size_t Synthesizer::frameCount() const
{
    double seconds = _score.length();
    // A loop must keep the song's length to stay in time. Otherwise the latest note end counts:
    // start 7.5, length 0.5, gate 0.9 and release 1 end at 8.95 s, and the tail makes it 10.45.
    if (!_score.loops()) {
        for (const Note& note : _score.notes()) {
            const Instrument& instrument = _score.instruments()[note.instrument];
            double end = note.drum ? note.start + DRUM_SECONDS
                                   : note.start + note.length * instrument.gate + instrument.release;
            seconds = std::max(seconds, end);
        }
        seconds += TAIL_SECONDS;
    }
    return static_cast<size_t>(std::lround(seconds * _score.sampleRate()));
}

void Synthesizer::mix(size_t frame, float sample, float pan)
{
    size_t frames = _dry.frames();
    // Tails can run past the buffer: a one-shot drops them, a loop of 441000 frames puts frame
    // 441100 at 100.
    if (frame >= frames) {
        if (!_score.loops())
            return;
        frame %= frames;
    }
    // The squares of cosine and sine sum to 1, so the power stays equal across the field: pan 0
    // sends 0.707 to each side, pan -1 all to the left.
    double angle = (pan + 1) * PI / 4;
    _dry.left[frame] += static_cast<float>(sample * std::cos(angle));
    _dry.right[frame] += static_cast<float>(sample * std::sin(angle));
}

void Synthesizer::renderTone(const Note& note, size_t seed)
{
    const Instrument& instrument = _score.instruments()[note.instrument];
    const int rate = _score.sampleRate();
    const double gate = note.length * instrument.gate;
    const size_t length = static_cast<size_t>((gate + std::max(instrument.release, 0.005f)) * rate);
    const size_t first = static_cast<size_t>(std::lround(note.start * rate));
    const bool filtered = instrument.cutoff > 0;
    const double cutoffEnd = instrument.cutoffEnd > 0 ? instrument.cutoffEnd : instrument.cutoff;
    const int voices = instrument.detune != 0 ? 2 : 1;
    // Different starting phases keep two detuned voices from beginning as one louder wave.
    double phases[2] = {0, 0.37};
    float held = 0;
    Noise noise(seed);
    Filter filter;
    for (size_t i = 0; i < length; ++i) {
        double t = static_cast<double>(i) / rate;
        double progress = std::min(t / gate, 1.0);
        // Updating once in 32 samples spares most of the tan() and pow() calls; i = 0 sets the
        // filter up before its first sample. The sweep is even in pitch: from 4000 to 1000 Hz it
        // passes 2000 halfway.
        if (filtered && i % 32 == 0)
            filter.setCutoff(instrument.cutoff * std::pow(cutoffEnd / instrument.cutoff, progress), rate);
        // The vibrato grows in over the first fifth of a second, as a singer's would.
        double semitones = instrument.slide * progress
            + instrument.vibrato * std::sin(2 * PI * instrument.rate * t) * std::min(t / 0.2, 1.0);
        double frequency = note.frequency * std::pow(2.0, semitones / 12);
        double sample = 0;
        for (int v = 0; v < voices; ++v) {
            double cents = voices == 2 ? (v == 0 ? -0.5 : 0.5) * instrument.detune : 0;
            double dt = frequency * std::pow(2.0, cents / 1200) / rate;
            if (instrument.wave == "noise") {
                // Sample-and-hold at the note's frequency: higher notes hiss, lower ones rumble.
                if (phases[v] + dt >= 1 || i == 0)
                    held = noise.next();
                sample += held;
            } else if (instrument.wave == "bell") {
                // Frequency modulation at an inharmonic ratio, fading to a pure tone.
                double index = 2.5 * std::exp(-t / 0.35);
                sample += std::sin(2 * PI * phases[v] + index * std::sin(2 * PI * 3.5 * phases[v]));
            } else {
                sample += oscillator(instrument.wave, phases[v], dt);
            }
            // Adding up the phase, instead of multiplying frequency by time, keeps the wave
            // continuous while slide and vibrato change the pitch.
            phases[v] = std::fmod(phases[v] + dt, 1.0);
        }
        sample /= voices;
        if (filtered)
            sample = filter.process(static_cast<float>(sample));
        double tremolo = 1 - instrument.tremolo * (0.5 + 0.5 * std::sin(2 * PI * instrument.rate * t));
        mix(first + i,
            static_cast<float>(sample * tremolo * envelope(instrument, t, gate) * instrument.volume * note.velocity),
            instrument.pan);
    }
}

void Synthesizer::renderDrum(const Note& note, size_t seed)
{
    const Instrument& instrument = _score.instruments()[note.instrument];
    const int rate = _score.sampleRate();
    const size_t first = static_cast<size_t>(std::lround(note.start * rate));
    const size_t length = static_cast<size_t>(DRUM_SECONDS * rate);
    Noise noise(seed);
    Filter filter;
    // Only the high-pass output is used: the snare keeps noise from about 1800 Hz up, hats and
    // crash from about 7000.
    filter.setCutoff(note.drum == 's' ? 1800 : 7000, rate);
    double phase = 0;
    float pan = note.drum == 'h' || note.drum == 'o' ? instrument.pan + 0.3f : instrument.pan;
    for (size_t i = 0; i < length; ++i) {
        double t = static_cast<double>(i) / rate;
        double attack = std::min(t / 0.001, 1.0); // no click at the hit
        double sample = 0;
        float high = 0;
        filter.process(noise.next(), &high);
        switch (note.drum) {
        case 'k': // a sine falling fast in pitch
            phase += (48 + 110 * std::exp(-t / 0.035)) / rate;
            sample = std::sin(2 * PI * phase) * std::exp(-t / 0.22);
            break;
        case 't':
            phase += (95 + 60 * std::exp(-t / 0.05)) / rate;
            sample = 0.8 * std::sin(2 * PI * phase) * std::exp(-t / 0.18);
            break;
        case 's': // a tone for the body, filtered noise for the wires
            phase += 185.0 / rate;
            sample = 0.45 * std::sin(2 * PI * phase) * std::exp(-t / 0.05) + 0.7 * high * std::exp(-t / 0.11);
            break;
        case 'h':
            sample = 0.4 * high * std::exp(-t / 0.025);
            break;
        case 'o':
            sample = 0.35 * high * std::exp(-t / 0.22);
            break;
        default: // crash
            sample = 0.4 * high * std::exp(-t / 0.8);
            break;
        }
        // Stops once the drum has died away. A sine is also near 0 at each crossing, so early
        // samples do not count.
        if (std::abs(sample) < 1e-6 && t > 0.1)
            break;
        mix(first + i, static_cast<float>(sample * attack * instrument.volume * note.velocity), pan);
    }
}

void Synthesizer::addReverb()
{
    if (_score.reverbWet() <= 0)
        return;
    Reverb reverb(_score.reverbRoom(), _score.sampleRate());
    // Kept apart from _dry, because both passes of a loop must read the same input.
    StereoBuffer wet{std::vector<float>(_dry.frames()), std::vector<float>(_dry.frames())};
    if (_score.loops()) {
        // One pass to fill the room, then the kept one: its head holds the echo of the end.
        StereoBuffer ignored = wet;
        reverb.process(_dry.left, _dry.right, _score.reverbWet(), ignored.left, ignored.right);
    }
    reverb.process(_dry.left, _dry.right, _score.reverbWet(), wet.left, wet.right);
    for (size_t i = 0; i < _dry.frames(); ++i) {
        _dry.left[i] += wet.left[i];
        _dry.right[i] += wet.right[i];
    }
}

// Trims a trailing silence, fades the very end (no click when a sound is cut)
// and scales the peak to the score's level.
void Synthesizer::finish()
{
    float peak = 0;
    for (size_t i = 0; i < _dry.frames(); ++i)
        peak = std::max({peak, std::abs(_dry.left[i]), std::abs(_dry.right[i])});
    // Silence has no peak to divide by; it is returned at full length.
    if (peak <= 0)
        return;
    if (!_score.loops()) {
        size_t end = _dry.frames();
        // Both channels must be quiet. The peak sample itself is above the limit, so end stays
        // above 0.
        while (end > 0 && std::abs(_dry.left[end - 1]) < SILENCE * peak && std::abs(_dry.right[end - 1]) < SILENCE * peak)
            --end;
        _dry.left.resize(end);
        _dry.right.resize(end);
        size_t fade = std::min(end, static_cast<size_t>(FADE_OUT_SECONDS * _score.sampleRate()));
        for (size_t i = 0; i < fade; ++i) {
            float gain = static_cast<float>(i) / fade;
            _dry.left[end - 1 - i] *= gain;
            _dry.right[end - 1 - i] *= gain;
        }
    }
    float gain = _score.level() / peak;
    for (size_t i = 0; i < _dry.frames(); ++i) {
        _dry.left[i] *= gain;
        _dry.right[i] *= gain;
    }
}

StereoBuffer Synthesizer::render()
{
    size_t frames = frameCount();
    _dry = StereoBuffer{std::vector<float>(frames), std::vector<float>(frames)};
    const std::vector<Note>& notes = _score.notes();
    for (size_t i = 0; i < notes.size(); ++i) {
        // The index seeds the noise, so two equal hits get different noise.
        if (notes[i].drum)
            renderDrum(notes[i], i);
        else
            renderTone(notes[i], i);
    }
    addReverb();
    finish();
    // A member is not moved on return by itself; without std::move the whole buffer would be
    // copied.
    return std::move(_dry);
}
