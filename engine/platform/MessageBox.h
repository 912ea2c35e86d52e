#pragma once

#include <string>

namespace engine::platform {

/// Show a message to the user without blocking: title and text go to standard error.
void showMessageBox(const std::string& text, const std::string& title);

} // namespace engine::platform
