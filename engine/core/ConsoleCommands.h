#pragma once
/// The debug console's commands that reach the Director, the view, the
/// texture cache or the scene graph: director, fps, projection, resolution,
/// scenegraph, texture and touch.
///
/// The Director makes one after its console and installs it there; the
/// console (a layer below) knows these commands only by name and help. Every
/// callback runs on the console's network thread and hands its engine work to
/// the main thread, capturing copies and the connection; what that work
/// answers it queues on the connection. The object must outlive the console's
/// network thread: the Director stops the console before deleting this.
///
/// Usage:
/// \code
/// console = new Console(runner);
/// consoleCommands = new ConsoleCommands(*console);
/// ...
/// delete console;          // stops the network thread first
/// delete consoleCommands;
/// \endcode

#include "engine/core/ConsoleTouchQueue.h"
#include "engine/platform/Console.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class ConsoleConnection;
class Node;

class ConsoleCommands {
public:
    using ConnectionPtr = Console::ConnectionPtr;
    using Reply = Console::Reply;

    /// The longest swipe, in steps of one pixel.
    static constexpr float MAX_SWIPE_STEPS = 10000.0f;

    /// Installs the commands into `console`, which must not listen yet.
    explicit ConsoleCommands(Console& console);
    ConsoleCommands(const ConsoleCommands&) = delete;
    ConsoleCommands& operator=(const ConsoleCommands&) = delete;

    /// Send the tree below `node`: per node `depth` dashes and " " + its
    /// description, children in child order one deeper; returns the node count.
    static int printNodeTree(ConsoleConnection& connection, Node* node, int depth);

    /// A line feed, the running scene's tree, "Total Nodes: N" and the prompt.
    static void printSceneGraph(ConsoleConnection& connection);

    /// The texture cache's description and the prompt.
    static void sendTextureCacheInfo(ConsoleConnection& connection);

private:
    void install(const std::string& name, Reply (ConsoleCommands::*command)(const ConnectionPtr&, const std::string&));
    Reply director(const ConnectionPtr& connection, const std::string& argument);
    Reply fps(const ConnectionPtr& connection, const std::string& argument);
    Reply projection(const ConnectionPtr& connection, const std::string& argument);
    Reply resolution(const ConnectionPtr& connection, const std::string& argument);
    Reply sceneGraph(const ConnectionPtr& connection, const std::string& argument);
    Reply texture(const ConnectionPtr& connection, const std::string& argument);
    Reply touch(const ConnectionPtr& connection, const std::string& argument);
    /// The events of "tap x y"; none when the pieces are not that.
    std::optional<std::vector<ConsoleTouchQueue::Event>> tap(const std::vector<std::string>& pieces);
    /// The events of "swipe x1 y1 x2 y2"; none when the pieces are not that.
    std::optional<std::vector<ConsoleTouchQueue::Event>> swipe(const std::vector<std::string>& pieces);
    /// A new id for a simulated touch.
    intptr_t nextTouchId();
    /// Reply after queueing `work` that answers nothing.
    Reply onMainThread(const ConnectionPtr& connection, std::function<void()> work) const;
    /// Reply after queueing `report`, which answers and ends with the prompt.
    Reply reportOnMainThread(const ConnectionPtr& connection, std::function<void(ConsoleConnection&)> report) const;

    Console& _console;
    std::shared_ptr<ConsoleTouchQueue> _touches;
    // The id of the last simulated touch; only the network thread takes them.
    intptr_t _touchId = 0;
};

} // namespace engine
