#pragma once
/// CPU time the threads of this process have used so far, by kind: the main
/// thread, llvmpipe's rasteriser threads (named "llvmpipe-N") and every other
/// thread (sound mixing, the X connection, …). Read from /proc/self/task, in
/// nanoseconds; two readings subtracted give what ran between them. A thread
/// that ends between the readings is lost to both.

namespace bench {

struct ThreadCpu {
    double mainMicroseconds = 0.0;
    double rasteriserMicroseconds = 0.0;
    double otherMicroseconds = 0.0;

    /// The threads' usage now; all 0 where /proc cannot be read.
    static ThreadCpu now();

    /// Usage from `earlier` to this reading.
    ThreadCpu since(const ThreadCpu& earlier) const;
};

/// CPU time of the calling thread alone, in microseconds.
double callingThreadCpuMicroseconds();

} // namespace bench
