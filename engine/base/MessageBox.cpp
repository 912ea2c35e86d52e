#include "engine/base/MessageBox.h"

#include "engine/base/Log.h"

namespace engine {

void showMessageBox(const std::string& text, const std::string& title)
{
    // A box that waits for OK would stall a window-less run. The log line
    // reaches standard error (through the debugger output) and standard
    // output, once each, or once where the two are the same terminal or file.
    log("%s: %s", title.c_str(), text.c_str());
}

} // namespace engine
