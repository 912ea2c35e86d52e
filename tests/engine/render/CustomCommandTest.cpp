/*
 * Checks that a custom command runs its callback on each execute and does nothing without one,
 * using neither a renderer nor a GL context.
 */
#include "engine/render/CustomCommand.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(CustomCommandTest, NewCommandIsACustomCommandOfOrderZeroWithoutCallback)
{
    CustomCommand command;
    EXPECT_EQ(command.getType(), RenderCommand::Type::Custom);
    EXPECT_EQ(command.getGlobalOrder(), 0.0f);
    EXPECT_FALSE(command.callback);
    command.execute(); // an empty callback does nothing
}

TEST(CustomCommandTest, InitKeepsTheCallbackAndExecuteCallsIt)
{
    CustomCommand command;
    int calls = 0;
    // Set before init, to show that init leaves the callback in place.
    command.callback = [&calls] { ++calls; };
    command.init(-3.5f);
    EXPECT_EQ(command.getGlobalOrder(), -3.5f);
    command.execute();
    command.execute();
    EXPECT_EQ(calls, 2);
}

} // namespace
