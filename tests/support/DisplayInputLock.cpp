#include "support/DisplayInputLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace testing_support {

DisplayInputLock::DisplayInputLock()
{
    const char* name = std::getenv("DISPLAY");
    std::string path = "/tmp/zv-input-" + std::string(name ? name : "") + ".lock";
    _file = ::open(path.c_str(), O_RDWR | O_CREAT, 0666);
    _held = _file >= 0 && flock(_file, LOCK_EX) == 0;
}

DisplayInputLock::~DisplayInputLock()
{
    if (_file >= 0)
        close(_file);
}

} // namespace testing_support
