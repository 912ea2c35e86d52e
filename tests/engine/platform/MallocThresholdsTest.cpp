#include "engine/platform/MallocThresholds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

namespace {

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

/// Allocate `size` bytes, write every page, free them; returns the page faults taken.
long faultsOfOneFrame(std::size_t size)
{
    const long before = minorFaults();
    auto* block = static_cast<volatile char*>(std::malloc(size));
    if (!block)
        return -1;
    for (std::size_t i = 0; i < size; i += 4096)
        block[i] = 1;
    std::free(const_cast<char*>(block));
    return minorFaults() - before;
}

TEST(MallocThresholdsTest, BlockFreedEveryFrameStaysMapped)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator ignores malloc thresholds";
#endif
    engine::platform::raiseMallocThresholds();
    constexpr std::size_t FRAME_BYTES = 8 * 1024 * 1024; // 2048 pages
    ASSERT_GE(faultsOfOneFrame(FRAME_BYTES), 0);
    // Without the raised thresholds every frame would map the block afresh and
    // fault on each of its pages again.
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_LT(faultsOfOneFrame(FRAME_BYTES), 64) << "frame " << frame;
}

} // namespace
