#include "engine/base/DebuggerOutput.h"

#include <cstdio>

namespace engine::platform {

void debuggerOutput(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

} // namespace engine::platform
