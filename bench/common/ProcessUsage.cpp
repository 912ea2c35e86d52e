#include "common/ProcessUsage.h"

#include <sys/resource.h>
#include <ctime>

namespace bench {

ProcessUsage ProcessUsage::now()
{
    ProcessUsage usage;
    timespec cpu{};
    // The process clock counts every thread, at a finer grain than getrusage's ticks.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    usage.cpuMicroseconds = double(cpu.tv_sec) * 1e6 + double(cpu.tv_nsec) / 1e3;
    rusage counts{};
    getrusage(RUSAGE_SELF, &counts);
    usage.minorFaults = counts.ru_minflt;
    return usage;
}

ProcessUsage ProcessUsage::since(const ProcessUsage& earlier) const
{
    ProcessUsage difference;
    difference.cpuMicroseconds = cpuMicroseconds - earlier.cpuMicroseconds;
    difference.minorFaults = minorFaults - earlier.minorFaults;
    return difference;
}

} // namespace bench
