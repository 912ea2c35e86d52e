/*
 * Tracks which render-queue ids are taken in a vector of flags indexed by id. acquireGroupId
 * reuses the lowest free id before it asks the renderer for another queue, and releaseGroupId only
 * clears a flag, so the queue itself stays for the next taker. Attaching and detaching both go
 * through restart, which drops every flag but that of queue 0 and moves the generation on.
 */
#include "engine/render/GroupCommandManager.h"

#include "engine/base/Fail.h"
#include "engine/render/CommandRenderer.h"

namespace engine {

GroupCommandManager* GroupCommandManager::getInstance()
{
    // Never released: group commands may release their ids until the process ends.
    static GroupCommandManager* instance = new GroupCommandManager();
    return instance;
}

GroupCommandManager::GroupCommandManager()
{
    _inUse.assign(1, true);
}

void GroupCommandManager::restart(CommandRenderer* renderer)
{
    _renderer = renderer;
    ++_generation;
    _inUse.assign(1, true);
}

int GroupCommandManager::acquireGroupId()
{
    for (std::size_t id = 1; id < _inUse.size(); ++id) {
        if (!_inUse[id]) {
            _inUse[id] = true;
            return static_cast<int>(id);
        }
    }
    if (!_renderer)
        ENGINE_FAIL(-1, "no renderer to create a group's render queue");
    const int id = _renderer->createRenderQueue();
    if (static_cast<std::size_t>(id) >= _inUse.size())
        _inUse.resize(static_cast<std::size_t>(id) + 1, false);
    _inUse[static_cast<std::size_t>(id)] = true;
    return id;
}

void GroupCommandManager::releaseGroupId(int id)
{
    if (id > 0 && static_cast<std::size_t>(id) < _inUse.size())
        _inUse[static_cast<std::size_t>(id)] = false;
}

void GroupCommandManager::attachRenderer(CommandRenderer* renderer)
{
    restart(renderer);
}

void GroupCommandManager::detachRenderer(CommandRenderer* renderer)
{
    // A renderer that goes after a newer one has attached must not wipe the newer one's ids.
    if (_renderer == renderer)
        restart(nullptr);
}

} // namespace engine
