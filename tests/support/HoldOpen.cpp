// Preloaded into the game by the test that must catch it in the middle of its
// launch: opens of paths that start with $ZV_HOLD_OPEN wait at an OpenGate.
// Once one waits, the file $ZV_HOLD_GATE.held appears; the gate opens when
// the test opens the FIFO $ZV_HOLD_GATE for writing.
#include "support/OpenGate.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

void keepTheGate(testing_support::OpenGate* gate, std::string fifo)
{
    if (gate->waitForWaiting(1, 24 * 3600.0))
        std::ofstream(fifo + ".held") << "held\n";
    // Opening a FIFO for reading waits for its writer: the test.
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
    gate->open();
}

__attribute__((constructor)) void shutTheGate()
{
    const char* prefix = std::getenv("ZV_HOLD_OPEN");
    const char* fifo = std::getenv("ZV_HOLD_GATE");
    if (!prefix || !fifo)
        return;
    static testing_support::OpenGate gate(prefix);
    std::thread(keepTheGate, &gate, std::string(fifo)).detach();
}

} // namespace
