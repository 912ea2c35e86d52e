#pragma once
/// Draws the commands of its own render queue at its place in the frame.
///
/// The group's commands are sorted among themselves and drawn, in full, where
/// the group command falls in its queue; the commands after the group follow
/// them. The render queue comes from the `GroupCommandManager` and goes back to
/// it when the command is re-initialised or destroyed.
///
/// Usage (a clipping node's visit):
/// \code
/// _groupCommand.init(_globalZOrder);
/// renderer->addCommand(&_groupCommand);
/// renderer->pushGroup(_groupCommand.getRenderQueueId());
/// ... queue the inner commands ...
/// renderer->popGroup();
/// \endcode

#include "engine/render/RenderCommand.h"

namespace engine {

class GroupCommand : public RenderCommand {
public:
    /// Takes a render queue from the manager.
    GroupCommand();

    /// Gives its render queue back.
    ~GroupCommand() override;

    /// Set the global order for this frame and take a render queue afresh.
    void init(float globalOrder);

    /// The render queue holding the group's commands; -1 when none could be had.
    int getRenderQueueId() const { return _renderQueueId; }

private:
    void acquireId();
    void releaseId();

    int _renderQueueId = -1;
    unsigned int _generation = 0; ///< the manager's generation the id came from
};

} // namespace engine
