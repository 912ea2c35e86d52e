#pragma once

#include "Score.h"

#include <vector>

/// Two channels of samples in -1..1.
struct StereoBuffer {
    std::vector<float> left, right;
    size_t frames() const { return left.size(); }
};

/// Plays a score into a buffer: every note through its instrument's oscillator,
/// envelope and filter, mixed with a shared reverb and brought to the score's level.
class Synthesizer {
public:
    /// The score must outlive the synthesizer.
    explicit Synthesizer(const Score& score) : _score(score) {}
    Synthesizer(const Score&&) = delete;

    /// Render the whole score. A looping score gives exactly its length, its tails
    /// (releases, echoes) wrapped into its start; any other ends after its tail.
    StereoBuffer render();

private:
    void renderTone(const Note& note, size_t seed);
    void renderDrum(const Note& note, size_t seed);
    void mix(size_t frame, float sample, float pan);
    size_t frameCount() const;
    void addReverb();
    void finish();

    const Score& _score;
    StereoBuffer _dry;
};
