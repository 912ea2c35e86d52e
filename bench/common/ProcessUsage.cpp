/*
 * Takes a snapshot of CPU clocks and page faults, and subtracts two snapshots field by field. The
 * thread figure means something only when both readings come from the same thread.
 */
#include "common/ProcessUsage.h"

#include <sys/resource.h>
#include <ctime>

namespace bench {
namespace {

// Seconds and nanoseconds are joined into microseconds: 2 s and 500000 ns give 2000500.
double microseconds(clockid_t clock)
{
    timespec cpu{};
    clock_gettime(clock, &cpu);
    return double(cpu.tv_sec) * 1e6 + double(cpu.tv_nsec) / 1e3;
}

} // namespace

ProcessUsage ProcessUsage::now()
{
    ProcessUsage usage;
    // The process clock counts every thread, at a finer grain than getrusage's ticks.
    usage.cpuMicroseconds = microseconds(CLOCK_PROCESS_CPUTIME_ID);
    usage.threadCpuMicroseconds = microseconds(CLOCK_THREAD_CPUTIME_ID);
    rusage counts{};
    getrusage(RUSAGE_SELF, &counts);
    usage.minorFaults = counts.ru_minflt;
    return usage;
}

ProcessUsage ProcessUsage::since(const ProcessUsage& earlier) const
{
    ProcessUsage difference;
    difference.cpuMicroseconds = cpuMicroseconds - earlier.cpuMicroseconds;
    difference.threadCpuMicroseconds = threadCpuMicroseconds - earlier.threadCpuMicroseconds;
    difference.minorFaults = minorFaults - earlier.minorFaults;
    return difference;
}

} // namespace bench
