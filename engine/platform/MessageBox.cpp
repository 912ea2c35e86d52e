/*
 * Joins title and text into one line, such as "[Save] Disk full", for debuggerOutput.
 */
#include "engine/platform/MessageBox.h"

#include "engine/platform/DebuggerOutput.h"

namespace engine::platform {

void showMessageBox(const std::string& text, const std::string& title)
{
    debuggerOutput("[" + title + "] " + text + "\n");
}

} // namespace engine::platform
