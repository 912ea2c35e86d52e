#pragma once

#include <cstddef>
#include <vector>

/// A small room: four damped comb filters and two all-pass filters per channel
/// (the Schroeder-Moorer layout), the right channel slightly longer than the left.
class Reverb {
public:
    /// `room` 0..1 sets how long the tail rings.
    Reverb(float room, int sampleRate);

    /// Add the reverberated input, times `wet`, to the output. The filters keep
    /// their state between calls, so a loop run twice has its own tail in its head.
    void process(const std::vector<float>& left, const std::vector<float>& right, float wet,
                 std::vector<float>& outLeft, std::vector<float>& outRight);

private:
    struct Delay {
        std::vector<float> buffer;
        size_t position = 0;
        float store = 0; // the comb's damping filter
    };
    struct Channel {
        Delay combs[4];
        Delay allPasses[2];
    };

    float processSample(Channel& channel, float input);

    Channel _channels[2];
    float _feedback;
};
