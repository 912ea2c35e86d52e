#include "support/PlantedFifo.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace testing_support {
namespace {
// Only a guard: code that does not wait returns in microseconds.
constexpr std::chrono::seconds WAIT_LIMIT(10);
constexpr std::chrono::milliseconds RETRY(5);
} // namespace

PlantedFifo::PlantedFifo(std::string path) : _path(std::move(path))
{
    _made = ::mkfifo(_path.c_str(), 0600) == 0;
}

bool PlantedFifo::returnsWithoutAPartner(const std::function<void()>& call) const
{
    std::future<void> done = std::async(std::launch::async, call);
    if (done.wait_for(WAIT_LIMIT) == std::future_status::ready)
        return true;
    // Each open wakes an opener that is waiting; closing at once gives a
    // reader the end of the stream and a writer a broken pipe, which must
    // not end the test program.
    std::signal(SIGPIPE, SIG_IGN);
    while (done.wait_for(RETRY) != std::future_status::ready) {
        const int fd = ::open(_path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    }
    return false;
}

} // namespace testing_support
