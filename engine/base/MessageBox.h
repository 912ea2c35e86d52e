#pragma once

#include <string>

namespace engine {

/// Tell the user something that needs an OK: the title and text go to the
/// platform's message box, which never blocks, and to the log.
void showMessageBox(const std::string& text, const std::string& title);

} // namespace engine
