// A program that runs the engine without the test programs' main, so that
// nothing has wired the engine when it starts. It makes a Director and tears
// it down, then installs the engine's assembly and does the same again, and
// says on standard output what each Director had.
#include "engine/core/Director.h"
#include "engine/text/EngineAssembly.h"

#include <cstdio>

namespace {

void makeAndPurgeDirector(const char* when)
{
    engine::Director* director = engine::Director::getInstance();
    std::printf("%s: %s\n", when, director->getStatsDisplay() ? "statistics display" : "no statistics display");
    std::fflush(stdout);
    director->end();
    director->runFrame();
}

} // namespace

int main()
{
    makeAndPurgeDirector("before install");
    engine::EngineAssembly::install();
    makeAndPurgeDirector("after install");
    return 0;
}
