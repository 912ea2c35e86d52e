/*
 * Measures a frame loop and reduces its samples to one result line. runFrames warms up, marks once
 * to start the clock and then marks after each frame, so 100 frames take 101 marks and give 100
 * intervals. Each mark also reads the process usage; print spreads the difference between the
 * first and last readings over the samples.
 */
#include "common/FrameTimes.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace bench {

FrameTimes runFrames(int frames, const std::function<void()>& frame,
                     const std::function<void()>& afterMeasuredFrame)
{
    for (int i = 0; i < WARM_UP_FRAMES; ++i)
        frame();
    FrameTimes times(frames);
    times.markSwap();
    for (int i = 0; i < frames; ++i) {
        frame();
        times.markSwap();
        if (afterMeasuredFrame)
            afterMeasuredFrame();
    }
    return times;
}

Summary summarise(std::vector<double> samples)
{
    Summary summary;
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    if (n == 0)
        return summary;
    summary.count = n;
    summary.mean = std::accumulate(samples.begin(), samples.end(), 0.0) / double(n);
    // For an even count this is the upper of the two middle samples: with four, index 2, the third
    // smallest.
    summary.median = samples[n / 2];
    // 100 samples give index 95, and 10 give index 9, the largest.
    summary.p95 = samples[std::min(n - 1, n * 95 / 100)];
    return summary;
}

FrameTimes::FrameTimes(int frames)
{
    _microseconds.reserve(std::size_t(std::max(frames, 0)));
    _mainCpuMicroseconds.reserve(std::size_t(std::max(frames, 0)));
}

void FrameTimes::markSwap()
{
    const Clock::time_point now = Clock::now();
    if (_started)
        _microseconds.push_back(std::chrono::duration<double, std::micro>(now - _last).count());
    _last = now;
    // Read after the clock, so the cost of this reading falls into the next interval, not the one
    // just closed.
    const ProcessUsage usage = ProcessUsage::now();
    if (_started)
        _mainCpuMicroseconds.push_back(usage.since(_usageAtLast).threadCpuMicroseconds);
    _usageAtLast = usage;
    if (!_started)
        _usageAtStart = _usageAtLast;
    _started = true;
}

// Leaves the usage readings alone: a run that records only spans prints 0 for faults and CPU time.
void FrameTimes::addSpan(double microseconds)
{
    _microseconds.push_back(microseconds);
}

void FrameTimes::print(std::FILE* out, const std::string& engine, const std::string& mode, int count,
                       double drawCallsPerFrame) const
{
    const Summary times = summary();
    const ProcessUsage used = _usageAtLast.since(_usageAtStart);
    // Without samples the divisor is 1, which avoids dividing by zero.
    const double frames = times.count ? double(times.count) : 1.0;
    std::fprintf(out,
                 "engine=%s mode=%s n=%d frames=%zu mean_us=%.1f median_us=%.1f p95_us=%.1f fps=%.1f "
                 "draw_calls_per_frame=%.2f minor_faults_per_frame=%.1f cpu_us_per_frame=%.1f "
                 "main_cpu_median_us=%.1f\n",
                 engine.c_str(), mode.c_str(), count, times.count, times.mean, times.median, times.p95,
                 times.mean > 0 ? 1e6 / times.mean : 0.0, drawCallsPerFrame, double(used.minorFaults) / frames,
                 used.cpuMicroseconds / frames, summarise(_mainCpuMicroseconds).median);
}

bool parseArguments(int argc, char** argv, int& count, int& frames, std::string& mode)
{
    if (argc >= 3) {
        // atoi gives 0 for text that is not a number, so the check below rejects it. The mode is
        // taken as it stands and is left to the caller to check.
        count = std::atoi(argv[1]);
        frames = std::atoi(argv[2]);
        if (argc >= 4)
            mode = argv[3];
    }
    if (argc < 3 || argc > 4 || count < 1 || frames < 1) {
        std::fprintf(stderr, "usage: %s N FRAMES [MODE]\n", argc > 0 ? argv[0] : "bunnymark");
        return false;
    }
    return true;
}

} // namespace bench
