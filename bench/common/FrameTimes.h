#pragma once
/// Frame times of a benchmark run: the time between successive returns from
/// the buffer swap, and the one result line every bunnymark program prints.

#include "common/ProcessUsage.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench {

class FrameTimes {
public:
    /// Expect `frames` measured frames.
    explicit FrameTimes(int frames);

    /// Call right after each swap returns; the first call only starts the
    /// clock and the process usage count.
    void markSwap();

    /// "engine=… mode=… n=… frames=… mean_us=… median_us=… p95_us=… fps=… draw_calls_per_frame=…
    /// minor_faults_per_frame=… cpu_us_per_frame=…"; the last two over the frames
    /// measured so far, for the whole process.
    void print(std::FILE* out, const std::string& engine, const std::string& mode, int count,
               double drawCallsPerFrame) const;

private:
    using Clock = std::chrono::steady_clock;
    std::vector<double> _microseconds;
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
