// The start of every test program: the engine is wired here, as the game's
// main wires it, before the first test makes a Director.
#include "engine/text/EngineAssembly.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    engine::EngineAssembly::install();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
