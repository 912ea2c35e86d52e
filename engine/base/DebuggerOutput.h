#pragma once

#include <string>

namespace engine::platform {

/// Write `text` (UTF-8) to the debugger's channel: standard error here, but
/// only when standard error is not the same file, pipe or terminal as standard
/// output, which the log writes every line to as well. A terminal thus shows
/// each log line once, and a separate error log still gets all of them.
/// Checked at every call: the streams may be redirected while the process runs.
void debuggerOutput(const std::string& text);

} // namespace engine::platform
