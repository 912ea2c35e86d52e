#include "engine/platform/MallocThresholds.h"

#include "engine/base/Log.h"

#include <malloc.h>

namespace engine::platform {

void raiseMallocThresholds()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return;
#else
    // NOTE: setting either threshold also stops glibc from moving them on its
    // own, so both are set.
    if (mallopt(M_MMAP_THRESHOLD, MALLOC_MMAP_THRESHOLD) != 1 || mallopt(M_TRIM_THRESHOLD, MALLOC_TRIM_THRESHOLD) != 1)
        log("MallocThresholds: the allocator refused the raised thresholds");
#endif
}

} // namespace engine::platform
