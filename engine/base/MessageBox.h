#pragma once
/// The engine's one message box: for what the user must be told at start-up
/// (a driver too old, GL missing).

#include <string>

namespace engine {

/// Tell the user something that needs an OK: the title and text go to the
/// debugger output (standard error) without blocking, and to the log.
void showMessageBox(const std::string& text, const std::string& title);

} // namespace engine
