#pragma once
/// Runs the owner's own draw routine at its place in the frame.
///
/// The renderer draws the quads batched so far before it runs the callback,
/// and forgets the material applied last, since the callback may change any
/// GL state (through the GL state cache).
///
/// Usage:
/// \code
/// _customCommand.callback = [this] { onDraw(); }; // once, at construction
/// ...
/// _customCommand.init(_globalZOrder);
/// renderer->addCommand(&_customCommand);
/// \endcode

#include "engine/render/RenderCommand.h"

#include <functional>

namespace engine {

class CustomCommand : public RenderCommand {
public:
    CustomCommand();

    /// Set the global order for this frame; the callback stays as it is.
    void init(float globalOrder);

    /// Call the callback; nothing when it is empty.
    void execute() const;

    /// The draw routine, set by the owner; empty on a new command.
    std::function<void()> callback;
};

} // namespace engine
