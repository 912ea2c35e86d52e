#include "engine/base/MessageBox.h"

#include "engine/base/DebuggerOutput.h"
#include "engine/base/Log.h"

namespace engine {

void showMessageBox(const std::string& text, const std::string& title)
{
    // A box that waits for OK would stall a window-less run: the text goes to
    // standard error, where the user sees it, and on to the log.
    platform::debuggerOutput("[" + title + "] " + text + "\n");
    log("%s: %s", title.c_str(), text.c_str());
}

} // namespace engine
