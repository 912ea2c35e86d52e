#pragma once
/// Hands out the render queues that group commands draw from.
///
/// Queue 0 is the renderer's main queue and is always in use. An id returns to
/// the free pool when its group command is re-initialised or destroyed; a new
/// render queue is created only when no id is free. Ids belong to one renderer:
/// a renderer attaches itself when it is created, which starts the ids afresh,
/// and ids released for an earlier renderer are ignored. A process-wide
/// singleton, created on first use and never destroyed. Main thread only.
///
/// Usage:
/// \code
/// int id = GroupCommandManager::getInstance()->acquireGroupId();
/// ...
/// GroupCommandManager::getInstance()->releaseGroupId(id);
/// \endcode

#include "engine/base/Ref.h"

#include <vector>

namespace engine {

class CommandRenderer;

class GroupCommandManager : public Ref {
public:
    /// The singleton; the first call creates it with queue 0 in use.
    static GroupCommandManager* getInstance();

    /// A free render-queue id, now in use; a new queue of the attached renderer
    /// when none is free. -1 (logged) when no renderer is attached.
    int acquireGroupId();

    /// Return `id` to the free pool. The main queue and ids this manager has
    /// not handed out since the renderer attached are ignored.
    void releaseGroupId(int id);

    /// Make `renderer` the one whose queues are handed out (does not retain it,
    /// it detaches itself before it goes); every id but 0 is forgotten.
    void attachRenderer(CommandRenderer* renderer);

    /// Forget `renderer` and every id but 0 when it is the attached one.
    void detachRenderer(CommandRenderer* renderer);

    /// Changes with every attach and detach: an id acquired under another
    /// generation does not belong to the attached renderer.
    unsigned int getGeneration() const { return _generation; }

private:
    GroupCommandManager();

    /// Hand out the queues of `renderer` (may be null) from id 1 afresh.
    void restart(CommandRenderer* renderer);

    CommandRenderer* _renderer = nullptr;
    std::vector<bool> _inUse; ///< indexed by render-queue id
    unsigned int _generation = 0;
};

} // namespace engine
