// Makes one music track or sound effect: reads a score, plays it with the
// synthesizer, lowers it by the mix's headroom and writes it as Ogg Vorbis.
//   zv_synth SCORE OUTPUT HEADROOM_DB
#include "Score.h"
#include "Synthesizer.h"
#include "VorbisWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Good enough for music in a small game at a modest size.
const float QUALITY = 0.4f;

void printSummary(const char* output, const Score& score, const StereoBuffer& samples)
{
    double sum = 0;
    float peak = 0;
    for (size_t i = 0; i < samples.frames(); ++i) {
        sum += samples.left[i] * samples.left[i] + samples.right[i] * samples.right[i];
        peak = std::max({peak, std::abs(samples.left[i]), std::abs(samples.right[i])});
    }
    double rms = samples.frames() ? std::sqrt(sum / (2.0 * samples.frames())) : 0;
    std::printf("%s: %.2f s, %d channel(s)%s, peak %.2f, rms %.3f\n", output,
                static_cast<double>(samples.frames()) / score.sampleRate(), score.channels(),
                score.loops() ? ", loops" : "", peak, rms);
}

// The levels the scores give are their balance; the headroom keeps each sound
// below full scale on its own. The same cut on every sound keeps the balance.
void lower(StereoBuffer& samples, double headroomDb)
{
    const float gain = static_cast<float>(std::pow(10.0, -headroomDb / 20));
    for (size_t i = 0; i < samples.frames(); ++i) {
        samples.left[i] *= gain;
        samples.right[i] *= gain;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: zv_synth SCORE OUTPUT HEADROOM_DB\n");
        return 2;
    }
    Score score;
    if (!score.load(argv[1])) {
        std::fprintf(stderr, "%s: %s\n", argv[1], score.error().c_str());
        return 1;
    }
    StereoBuffer samples = Synthesizer(score).render();
    lower(samples, std::atof(argv[3]));
    if (!VorbisWriter(score.channels(), score.sampleRate(), QUALITY).write(samples, argv[2]))
        return 1;
    printSummary(argv[2], score, samples);
    return 0;
}
