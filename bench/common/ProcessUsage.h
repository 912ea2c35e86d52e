#pragma once
/// What the whole process has used so far: CPU time (every thread, the GL
/// driver's rasteriser threads included), the calling thread's CPU time and
/// minor page faults. Two readings subtracted give the cost of what ran
/// between them.

namespace bench {

struct ProcessUsage {
    double cpuMicroseconds = 0.0;
    /// Of the thread that reads: the main thread's own work (the engine's and
    /// the driver's front end), apart from the rasteriser's threads.
    double threadCpuMicroseconds = 0.0;
    long minorFaults = 0;

    /// The process's usage now.
    static ProcessUsage now();

    /// Usage from `earlier` to this reading.
    ProcessUsage since(const ProcessUsage& earlier) const;
};

} // namespace bench
