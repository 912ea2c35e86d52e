/*
 * Sets a custom command's place in the global order and runs its callback, if any.
 */
#include "engine/render/CustomCommand.h"

namespace engine {

CustomCommand::CustomCommand() : RenderCommand(Type::Custom) {}

void CustomCommand::init(float globalOrder)
{
    _globalOrder = globalOrder;
}

void CustomCommand::execute() const
{
    if (callback)
        callback();
}

} // namespace engine
