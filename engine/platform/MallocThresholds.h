#pragma once
/// The process's malloc thresholds, raised once at start-up so that memory
/// freed and allocated again every frame stays mapped.
///
/// The software GL driver allocates and frees megabytes a frame (vertex
/// uploads, binned scenes). With glibc's defaults, blocks above 128 KiB are
/// mapped fresh and unmapped again, and a freed heap top is handed back to the
/// kernel, so every frame pays a page fault for each 4 KiB page it touches
/// again. With the thresholds raised those blocks come from the heap and stay
/// there for the next frame.
///
/// Usage:
/// \code
/// engine::platform::raiseMallocThresholds(); // before the GL context is made
/// \endcode

namespace engine::platform {

/// Blocks up to this size come from the heap instead of a mapping of their own
/// (glibc's upper limit on 64-bit).
constexpr int MALLOC_MMAP_THRESHOLD = 32 * 1024 * 1024;

/// Free memory at the heap's top kept for reuse rather than handed back.
constexpr int MALLOC_TRIM_THRESHOLD = 64 * 1024 * 1024;

/// Set both thresholds; logs when the allocator refuses them. Does nothing
/// under a sanitizer, whose own allocator ignores them.
void raiseMallocThresholds();

} // namespace engine::platform
