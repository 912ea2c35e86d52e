#pragma once
/// The engine's one message box: for what the user must be told at start-up
/// (a driver too old, GL missing).

#include <string>

namespace engine {

/// Tell the user something that needs an OK, without blocking: one log line
/// "title: text", which reaches standard error and the log's other destinations.
void showMessageBox(const std::string& text, const std::string& title);

} // namespace engine
