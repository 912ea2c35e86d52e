#pragma once

namespace engine::platform {

/// Give up the rest of this thread's time slice (the frame loop's busy wait).
void yieldThread();

} // namespace engine::platform
