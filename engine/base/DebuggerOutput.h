#pragma once

#include <string>

namespace engine::platform {

/// Write `text` (UTF-8) to the debugger's channel: standard error here.
void debuggerOutput(const std::string& text);

} // namespace engine::platform
