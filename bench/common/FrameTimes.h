#pragma once
/// Frame times of a benchmark run: the time between successive returns from
/// the buffer swap (or spans the program times itself), and the one result
/// line every benchmark program prints.

#include "common/ProcessUsage.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench {

/// Mean, median and 95th percentile of some samples (all 0 without any).
struct Summary {
    std::size_t count = 0;
    double mean = 0.0;
    double median = 0.0;
    double p95 = 0.0;
};

Summary summarise(std::vector<double> samples);

class FrameTimes {
public:
    /// Expect `frames` measured frames.
    explicit FrameTimes(int frames);

    /// Call right after each swap returns; the first call only starts the
    /// clock and the process usage count.
    void markSwap();

    /// Record one measured span of `microseconds` directly, for programs that
    /// time one part of a frame rather than the whole of it.
    void addSpan(double microseconds);

    /// "engine=… mode=… n=… frames=… mean_us=… median_us=… p95_us=… fps=… draw_calls_per_frame=…
    /// minor_faults_per_frame=… cpu_us_per_frame=… main_cpu_median_us=…"; faults and
    /// CPU over the frames measured so far, for the whole process; the last the
    /// median of the main thread's CPU time per frame.
    void print(std::FILE* out, const std::string& engine, const std::string& mode, int count,
               double drawCallsPerFrame) const;

    /// The frame times measured so far.
    Summary summary() const { return summarise(_microseconds); }

private:
    using Clock = std::chrono::steady_clock;
    std::vector<double> _microseconds;
    std::vector<double> _mainCpuMicroseconds;
    Clock::time_point _last;
    bool _started = false;
    ProcessUsage _usageAtStart;
    ProcessUsage _usageAtLast;
};

/// Frames run before measuring, so caches and drivers settle first.
constexpr int WARM_UP_FRAMES = 30;

/// Run `frame` (update, draw and swap) WARM_UP_FRAMES times unmeasured, then
/// `frames` times measured; `afterMeasuredFrame` runs after each measured one.
FrameTimes runFrames(int frames, const std::function<void()>& frame,
                     const std::function<void()>& afterMeasuredFrame = {});

/// Parse "N FRAMES [MODE]" into `count`, `frames` and `mode` (kept when absent);
/// false, with a usage line on standard error, when they are not valid.
bool parseArguments(int argc, char** argv, int& count, int& frames, std::string& mode);

} // namespace bench
