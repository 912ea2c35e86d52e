#pragma once
/// The debug console: a text command interpreter for remote debugging over a
/// loopback TCP socket.
///
/// Nothing listens until `listenOnTCP` is called, which nothing in the engine
/// or the game does. Then one network thread waits (poll) on the listening
/// socket, the clients and a wake-up pipe; it reads command lines, runs the
/// commands and writes every answer. A line is a command name up to the first
/// blank and the argument text after it.
///
/// Threads: command callbacks run on the network thread. Whatever touches the
/// engine goes to the main thread through the runner given at construction
/// (the Scheduler's `runOnMainThread`), capturing copies and the connection,
/// which it answers by queueing output; no thread but the network thread
/// touches a socket, and no callback may block it. That work is counted per
/// connection, and a command that would take a client over its bound is
/// dropped with an answer that says so (see ConsoleConnection).
///
/// The console holds the thirteen commands with their help texts. The
/// commands of this layer (config, debugmsg, exit, fileutils, help, upload)
/// come with it; those that need the Director, the view, the textures or the
/// nodes are installed from above with `setCommandCallback`; until then they
/// answer only the prompt.
///
/// Usage:
/// \code
/// Console console([scheduler](std::function<void()> work) { scheduler->runOnMainThread(std::move(work)); });
/// if (console.listenOnTCP(0))        // 127.0.0.1 only; 0 picks a free port
///     log("console on port %d", console.getListeningPort());
/// ...
/// console.stop();                    // joins the thread, closes every socket
/// \endcode

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct pollfd;

namespace engine {

class ConsoleConnection;
class ConsoleWakeup;

class Console {
public:
    using ConnectionPtr = std::shared_ptr<ConsoleConnection>;

    /// Whether the network thread sends the prompt when the callback returns.
    enum class Reply {
        WITH_PROMPT,
        /// Work queued for the main thread answers and ends with its own prompt
        /// (or the connection is gone).
        WITHOUT_PROMPT,
    };

    /// Runs on the network thread with the client and the argument text.
    using Callback = std::function<Reply(const ConnectionPtr& connection, const std::string& argument)>;

    /// Hands work to the main thread.
    using MainThreadRunner = std::function<void(std::function<void()>)>;

    struct Command {
        std::string name;
        std::string help;
        Callback callback;
    };

    /// More clients are told so and closed.
    static constexpr std::size_t MAX_CLIENTS = 8;

    explicit Console(MainThreadRunner runOnMainThread);
    /// Stops the network thread if it runs.
    virtual ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    /// Listen on 127.0.0.1:`port` (0: a free port) and start the network
    /// thread; the upload folder is the file layer's writable path at this
    /// moment. Logs and returns false when it cannot, or when listening already.
    [[nodiscard]] bool listenOnTCP(int port);

    /// The port listened on; 0 when not listening.
    int getListeningPort() const { return _listeningPort.load(); }

    /// Remove the log sink, end and join the network thread and close every
    /// socket. Nothing when not listening.
    void stop();

    /// The log sink: while debug forwarding is on, queue a copy of `line` for
    /// the clients. Any thread.
    void queueConsoleLine(const char* line);

    bool isDebugForwarding() const { return _debugForwarding.load(); }

    /// The commands by name; their order is the order of "help".
    const std::map<std::string, Command>& getCommands() const { return _commands; }

    /// Give the command `name` its callback. Only before `listenOnTCP`: the
    /// network thread reads the map without a lock. Logs and returns false for
    /// a name that is not a command or while listening.
    bool setCommandCallback(const std::string& name, Callback callback);

    /// Hand `work` to the main thread, uncounted; for the console's own upkeep.
    void runOnMainThread(std::function<void()> work) const { _runOnMainThread(std::move(work)); }

    /// Hand `work` that a command of `connection` asked for to the main
    /// thread, counted against the connection's bound until it has run; false
    /// when it was dropped for that bound (the client was told). For callbacks.
    [[nodiscard]] bool runOnMainThread(const ConnectionPtr& connection, std::function<void()> work) const;

    /// The runner given at construction.
    const MainThreadRunner& getMainThreadRunner() const { return _runOnMainThread; }

    /// Pieces of work that the clients' commands have waiting for the main thread.
    std::size_t getOutstandingWork() const { return _outstandingWork->load(); }

    /// The shape of the commands that flush a cache or print it: "flush" runs
    /// `flush` on the main thread; no argument runs `report` there, which ends
    /// with the prompt; anything else is answered as unsupported.
    Reply flushOrReport(const ConnectionPtr& connection, const std::string& argument, std::function<void()> flush,
                        std::function<void(ConsoleConnection&)> report) const;

private:
    void addCommand(const std::string& name, const std::string& help, Callback callback = nullptr);
    void addLayerCommands();
    Reply help(const ConnectionPtr& connection) const;
    Reply debugMessages(const ConnectionPtr& connection, const std::string& argument);

    [[nodiscard]] bool openListeningSocket(int port);
    void run();
    std::vector<pollfd> pollSet() const;
    void acceptClient();
    void readFrom(const ConnectionPtr& connection);
    void takeInput(const ConnectionPtr& connection, const char* bytes, std::size_t length);
    void takeUpload(const ConnectionPtr& connection, const char*& bytes, std::size_t& length);
    void runLine(const ConnectionPtr& connection, const std::string& line);
    void forwardDebugLines();
    void closeFinishedClients();
    void closeEverySocket();

    MainThreadRunner _runOnMainThread;
    std::map<std::string, Command> _commands;
    std::string _writablePath;

    int _listeningSocket = -1;
    std::atomic<int> _listeningPort{0};
    std::shared_ptr<ConsoleWakeup> _wakeup;
    std::vector<ConnectionPtr> _clients; // network thread only
    std::thread _thread;
    std::atomic<bool> _endRequested{false};
    bool _sinkSet = false;

    std::shared_ptr<std::atomic<std::size_t>> _outstandingWork = std::make_shared<std::atomic<std::size_t>>(0);

    std::atomic<bool> _debugForwarding{false};
    std::mutex _debugLinesMutex;
    std::deque<std::string> _debugLines;
};

} // namespace engine
