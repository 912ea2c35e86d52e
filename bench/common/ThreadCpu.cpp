/*
 * Splits the process's CPU time between the main thread, the software rasteriser's threads and the
 * rest, using Linux's per-thread files under /proc. now adds up the threads listed at that moment
 * and since subtracts two such sums. A separate function reads the calling thread's own clock
 * without touching /proc.
 */
#include "common/ThreadCpu.h"

#include <dirent.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <string>

namespace bench {
namespace {

std::string taskFile(const std::string& tid, const char* name)
{
    return "/proc/self/task/" + tid + "/" + name;
}

/// Nanoseconds the thread `tid` has run: the first field of its schedstat.
double runNanoseconds(const std::string& tid)
{
    std::ifstream in(taskFile(tid, "schedstat"));
    double nanoseconds = 0.0;
    in >> nanoseconds;
    // A thread may end between the listing and this read; the failed read then counts as 0.
    return in ? nanoseconds : 0.0;
}

std::string threadName(const std::string& tid)
{
    std::ifstream in(taskFile(tid, "comm"));
    std::string name;
    std::getline(in, name);
    return name;
}

} // namespace

ThreadCpu ThreadCpu::now()
{
    ThreadCpu usage;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return usage;
    // On Linux the main thread's id equals the process id.
    const std::string mainTid = std::to_string(getpid());
    while (const dirent* entry = readdir(tasks)) {
        const std::string tid = entry->d_name;
        // Skips the directory's own "." and ".." entries.
        if (tid.empty() || tid[0] == '.')
            continue;
        const double microseconds = runNanoseconds(tid) / 1e3;
        // The main thread is matched by id before names are looked at; rfind from position 0 is a
        // test for the prefix.
        if (tid == mainTid)
            usage.mainMicroseconds += microseconds;
        else if (threadName(tid).rfind("llvmpipe-", 0) == 0)
            usage.rasteriserMicroseconds += microseconds;
        else
            usage.otherMicroseconds += microseconds;
    }
    closedir(tasks);
    return usage;
}

ThreadCpu ThreadCpu::since(const ThreadCpu& earlier) const
{
    ThreadCpu difference;
    difference.mainMicroseconds = mainMicroseconds - earlier.mainMicroseconds;
    difference.rasteriserMicroseconds = rasteriserMicroseconds - earlier.rasteriserMicroseconds;
    difference.otherMicroseconds = otherMicroseconds - earlier.otherMicroseconds;
    return difference;
}

double callingThreadCpuMicroseconds()
{
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    return double(cpu.tv_sec) * 1e6 + double(cpu.tv_nsec) / 1e3;
}

} // namespace bench
