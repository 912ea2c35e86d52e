// Preloaded into the game by the one test that shows a leak failing a game
// run: a block allocated and dropped as the library loads, which the game's
// leak check at exit must report.
#include <cstdlib>

namespace {

void* volatile dropped = nullptr;

__attribute__((constructor)) void leakOneBlock()
{
    dropped = std::malloc(64);
    dropped = nullptr;
}

} // namespace
