#include "engine/base/MessageBox.h"

#include "engine/base/Log.h"
#include "engine/platform/MessageBox.h"

namespace engine {

void showMessageBox(const std::string& text, const std::string& title)
{
    platform::showMessageBox(text, title);
    log("%s: %s", title.c_str(), text.c_str());
}

} // namespace engine
