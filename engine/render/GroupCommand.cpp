/*
 * Keeps one render queue id on loan from the manager for each command, stamped with the manager's
 * generation so that an outdated id is dropped instead of handed back.
 */
#include "engine/render/GroupCommand.h"

#include "engine/render/GroupCommandManager.h"

namespace engine {

GroupCommand::GroupCommand() : RenderCommand(Type::Group)
{
    acquireId();
}

GroupCommand::~GroupCommand()
{
    releaseId();
}

void GroupCommand::init(float globalOrder)
{
    _globalOrder = globalOrder;
    // Must precede acquireId, which overwrites the id; the old one would never be returned.
    releaseId();
    acquireId();
}

void GroupCommand::acquireId()
{
    GroupCommandManager* manager = GroupCommandManager::getInstance();
    _renderQueueId = manager->acquireGroupId();
    _generation = manager->getGeneration();
}

void GroupCommand::releaseId()
{
    // An id from before the renderer restarted may already be someone else's.
    GroupCommandManager* manager = GroupCommandManager::getInstance();
    if (_generation == manager->getGeneration())
        manager->releaseGroupId(_renderQueueId);
    _renderQueueId = -1;
}

} // namespace engine
