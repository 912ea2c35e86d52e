/*
 * Turns the average of the two input channels into two slightly different echo signals and adds
 * them to the caller's buffers. Each channel feeds its sample to four combs side by side, sums
 * them, and passes the sum through two all-passes in a row. Buffers and positions live in the
 * object, so samples must arrive in playing order.
 */
#include "Reverb.h"

namespace {

// Delay lengths in samples at 44.1 kHz: mutually prime, so the echoes do not pile up.
const int COMB_LENGTHS[] = {1116, 1188, 1277, 1356};
const int ALL_PASS_LENGTHS[] = {556, 441};
const int STEREO_SPREAD = 23;
const float DAMPING = 0.25f;
const float ALL_PASS_FEEDBACK = 0.5f;
// Brings the tail of four combs near the loudness of its input.
const float INPUT_GAIN = 0.2f;

} // namespace

// The feedback runs from 0.7 at room 0 to 0.98 at room 1; it stays below 1 so that the tail dies
// away.
Reverb::Reverb(float room, int sampleRate) : _feedback(0.7f + 0.28f * room)
{
    double scale = sampleRate / 44100.0;
    for (int c = 0; c < 2; ++c) {
        int spread = c * STEREO_SPREAD;
        for (int i = 0; i < 4; ++i)
            _channels[c].combs[i].buffer.assign(static_cast<size_t>((COMB_LENGTHS[i] + spread) * scale), 0.0f);
        for (int i = 0; i < 2; ++i)
            _channels[c].allPasses[i].buffer.assign(static_cast<size_t>((ALL_PASS_LENGTHS[i] + spread) * scale), 0.0f);
    }
}

float Reverb::processSample(Channel& channel, float input)
{
    float sum = 0;
    for (Delay& comb : channel.combs) {
        // The slot still holds what was written one buffer length ago, so it is read before being
        // overwritten.
        float delayed = comb.buffer[comb.position];
        comb.store = delayed * (1 - DAMPING) + comb.store * DAMPING;
        comb.buffer[comb.position] = input + comb.store * _feedback;
        comb.position = (comb.position + 1) % comb.buffer.size();
        sum += delayed;
    }
    for (Delay& allPass : channel.allPasses) {
        float delayed = allPass.buffer[allPass.position];
        allPass.buffer[allPass.position] = sum + delayed * ALL_PASS_FEEDBACK;
        allPass.position = (allPass.position + 1) % allPass.buffer.size();
        sum = delayed - sum;
    }
    return sum;
}

void Reverb::process(const std::vector<float>& left, const std::vector<float>& right, float wet,
                     std::vector<float>& outLeft, std::vector<float>& outRight)
{
    for (size_t i = 0; i < left.size(); ++i) {
        float input = (left[i] + right[i]) * 0.5f * INPUT_GAIN;
        outLeft[i] += processSample(_channels[0], input) * wet;
        outRight[i] += processSample(_channels[1], input) * wet;
    }
}
