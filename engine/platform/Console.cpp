/*
 * Runs a poll-driven loop on one thread that turns client bytes into command lines or upload data
 * and sends back what the commands queue. On each pass it reads the clients, accepts a newcomer,
 * hands out forwarded log lines, flushes output and finally removes closed clients. Commands sit
 * in a map that must be complete before the thread starts, since it is read without a lock. Other
 * threads take part through atomics, one mutex-guarded line queue and a wake-up that ends the
 * wait. Work for the engine leaves through the runner and holds its connection by shared pointer,
 * so it may finish after the client was dropped.
 */
#include "engine/platform/Console.h"

#include "engine/base/Configuration.h"
#include "engine/base/Fail.h"
#include "engine/base/Log.h"
#include "engine/platform/ConsoleConnection.h"
#include "engine/platform/ConsoleUpload.h"
#include "engine/platform/ConsoleWakeup.h"
#include "engine/platform/FileUtils.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace engine {
namespace {
constexpr char UPLOAD[] = "upload";
// The most taken from one client per pass. Anything beyond it stays in the kernel, and the next
// poll reports that client readable again, so a busy client cannot hold up the others.
constexpr std::size_t READ_SIZE = 4096;
// A small kernel buffer per client: a client that stops reading is found out
// by the output cap instead of parking megabytes in the kernel.
constexpr int CLIENT_SEND_BUFFER = 64 * 1024;
constexpr int LISTEN_BACKLOG = 16;
// Help pads a name with 3 - size / 8 tabs. From 24 characters on that would give 0 tabs, and from
// 32 the unsigned subtraction would wrap to a huge count, so such names get no padding.
constexpr std::size_t HELP_NAME_LIMIT = 24;

const char TOO_MANY_CONNECTIONS[] = "Too many connections\n";

// Runs on the main thread as the report of flushOrReport, which has already told the network
// thread not to prompt. Both ways out must therefore send the prompt themselves.
void printFileUtilsInfo(ConsoleConnection& connection)
{
    FileUtils* files = FileUtils::getInstance();
    if (!files) {
        connection.sendPrompt();
        return;
    }
    connection.send("\nSearch Paths:\n");
    for (const std::string& path : files->getSearchPaths())
        socketPrintf(connection, "%s\n", path.c_str());
    connection.send("\nResolution Order:\n");
    for (const std::string& entry : files->getResolutionOrder())
        socketPrintf(connection, "%s\n", entry.c_str());
    connection.send("\nWriteble Path:\n");
    socketPrintf(connection, "%s\n", files->getWritablePath().c_str());
    connection.send("\nFull Path Cache:\n");
    for (const auto& [name, fullPath] : files->getFullPathCache())
        socketPrintf(connection, "%s -> %s\n", name.c_str(), fullPath.c_str());
    connection.sendPrompt();
}
} // namespace

// ---- the command set ----------------------------------------------------------

Console::Console(MainThreadRunner runOnMainThread) : _runOnMainThread(std::move(runOnMainThread))
{
    // These entries start without a callback. They have to exist before addLayerCommands runs,
    // because its operator[] would otherwise create entries with no name or help text.
    addCommand("config", "Print the Configuration object");
    addCommand("debugmsg", "Whether or not to forward the debug messages on the console. Args: [on | off]");
    addCommand("director", "director commands, type -h or [director help] to list supported directives");
    addCommand("exit", "Close connection to the console");
    addCommand("fileutils", "Flush or print the FileUtils info. Args: [flush | ] ");
    addCommand("fps", "Turn on / off the FPS. Args: [on | off] ");
    addCommand("help", "Print this message");
    addCommand("projection", "Change or print the current projection. Args: [2d | 3d]");
    addCommand("resolution", "Change or print the window resolution. Args: [width height resolution_policy | ]");
    addCommand("scenegraph", "Print the scene graph");
    addCommand("texture", "Flush or print the TextureCache info. Args: [flush | ] ");
    addCommand("touch", "simulate touch event via console, type -h or [touch help] to list supported directives");
    addCommand(UPLOAD, "upload file. Args: [filename base64_encoded_data]");
    addLayerCommands();
}

// The thread's function captures this, and destroying a std::thread that is still joinable ends
// the process, so the thread has to be joined first.
Console::~Console()
{
    stop();
}

void Console::addCommand(const std::string& name, const std::string& help, Callback callback)
{
    // A second call with the same name replaces the whole entry, including a callback set earlier.
    _commands[name] = Command{name, help, std::move(callback)};
}

bool Console::setCommandCallback(const std::string& name, Callback callback)
{
    auto found = _commands.find(name);
    // A joinable thread is what counts as listening here. It stays joinable until stop() joins it,
    // even if run() has already returned.
    if (found == _commands.end() || _thread.joinable()) {
        log("Console: cannot set the callback of \"%s\"%s", name.c_str(),
            _thread.joinable() ? " while listening" : ": no such command");
        return false;
    }
    found->second.callback = std::move(callback);
    return true;
}

void Console::addLayerCommands()
{
    _commands["config"].callback = [this](const ConnectionPtr& connection, const std::string&) {
        // The work captures the connection by value, which keeps the object alive until the main
        // thread gets to it. When the work is refused nothing will prompt later, so the network
        // thread has to do it.
        const bool queued = runOnMainThread(connection, [connection] {
            socketPrintf(*connection, "%s", Configuration::getInstance()->getInfo().c_str());
            connection->sendPrompt();
        });
        return queued ? Reply::WITHOUT_PROMPT : Reply::WITH_PROMPT;
    };
    _commands["debugmsg"].callback = [this](const ConnectionPtr& connection, const std::string& argument) {
        return debugMessages(connection, argument);
    };
    _commands["exit"].callback = [](const ConnectionPtr& connection, const std::string&) {
        // This only marks the connection. The socket is closed by closeFinishedClients at the end
        // of the pass, after the flush.
        connection->requestClose("it asked to exit");
        return Reply::WITHOUT_PROMPT;
    };
    _commands["fileutils"].callback = [this](const ConnectionPtr& connection, const std::string& argument) {
        return flushOrReport(
            connection, argument,
            [] {
                if (FileUtils* files = FileUtils::getInstance())
                    files->clearPathCache();
            },
            printFileUtilsInfo);
    };
    _commands["help"].callback = [this](const ConnectionPtr& connection, const std::string&) {
        return help(connection);
    };
    // Reached only by a line without the blank that starts an upload's stream.
    _commands[UPLOAD].callback = [](const ConnectionPtr& connection, const std::string&) {
        connection->send(ConsoleUpload::INVALID_NAME_ANSWER);
        return Reply::WITH_PROMPT;
    };
}

Console::Reply Console::help(const ConnectionPtr& connection) const
{
    static const char HEADER[] = "\nAvailable commands:\n";
    connection->send(HEADER, sizeof HEADER);
    for (const auto& [name, command] : _commands) {
        std::string line = "\t" + name;
        // For example "fps" gets 3 tabs and "fileutils", with 9 characters, gets 2, which lines
        // the help texts up at tab stops of 8.
        if (name.size() < HELP_NAME_LIMIT)
            line.append(3 - name.size() / 8, '\t');
        connection->send(line + command.help + "\n");
    }
    return Reply::WITH_PROMPT;
}

Console::Reply Console::debugMessages(const ConnectionPtr& connection, const std::string& argument)
{
    // Anything but "on" or "off", the empty argument included, prints the current state and
    // changes nothing.
    if (argument == "on" || argument == "off")
        _debugForwarding = argument == "on";
    else
        socketPrintf(*connection, "Debug message is: %s\n", _debugForwarding ? "on" : "off");
    return Reply::WITH_PROMPT;
}

Console::Reply Console::flushOrReport(const ConnectionPtr& connection, const std::string& argument,
                                      std::function<void()> flush,
                                      std::function<void(ConsoleConnection&)> report) const
{
    // The prompt goes out without waiting for the flush to run. The result can be ignored because
    // the reply is the same whether the work was queued or dropped.
    if (argument == "flush") {
        (void)runOnMainThread(connection, std::move(flush));
        return Reply::WITH_PROMPT;
    }
    if (argument.empty()) {
        const bool queued = runOnMainThread(connection, [connection, report] { report(*connection); });
        return queued ? Reply::WITHOUT_PROMPT : Reply::WITH_PROMPT;
    }
    socketPrintf(*connection, "Unsupported argument: '%s'. Supported arguments: 'flush' or nothing",
                 argument.c_str());
    return Reply::WITH_PROMPT;
}

bool Console::runOnMainThread(const ConnectionPtr& connection, std::function<void()> work) const
{
    // The reservation is taken on the network thread before queueing and given back on the main
    // thread after the work has run, so work in progress still counts against the bound.
    if (!connection->reserveWork(1))
        return false;
    runOnMainThread([connection, work = std::move(work)] {
        work();
        connection->releaseWork(1);
    });
    return true;
}

// ---- forwarded log lines --------------------------------------------------------

void Console::queueConsoleLine(const char* line)
{
    // May run on any thread that logs, so it only reads the atomic flag, copies the line and wakes
    // the network thread; it never touches a client.
    if (!_debugForwarding || !_wakeup)
        return;
    {
        std::lock_guard<std::mutex> lock(_debugLinesMutex);
        _debugLines.emplace_back(line);
    }
    // The line must be in the queue before the wake. The other way round, the network thread could
    // find the queue empty and go back to a poll that has no timeout.
    _wakeup->wake();
}

void Console::forwardDebugLines()
{
    std::deque<std::string> lines;
    {
        // NOTE: the log calls queueConsoleLine under its own lock, so nothing
        // here may log while this mutex is held.
        std::lock_guard<std::mutex> lock(_debugLinesMutex);
        // Swapping empties the shared queue in one short step, so threads that log do not wait
        // while the lines are copied to every client.
        lines.swap(_debugLines);
    }
    for (const std::string& line : lines)
        for (const ConnectionPtr& client : _clients)
            client->send(line);
}

// ---- listening and stopping ----------------------------------------------------------

bool Console::listenOnTCP(int port)
{
    if (_thread.joinable())
        ENGINE_FAIL(false, "listening already, on port %d", getListeningPort());
    // Uploads go to the folder of this moment; without one there is no console.
    FileUtils* files = FileUtils::getInstance();
    if (!files)
        ENGINE_FAIL(false, "no file layer, so no writable folder for uploads");
    // Kept in a local until the socket is open too, so a failed start leaves the members as they
    // were. Each session gets its own wake-up, shared with the connections made in it.
    auto wakeup = std::make_shared<ConsoleWakeup>();
    if (!wakeup->init() || !openListeningSocket(port))
        return false;
    _wakeup = std::move(wakeup);
    _writablePath = files->getWritablePath();
    // stop() leaves this flag true, so it has to be cleared before the thread starts or run()
    // would return at once. The wake-up and the folder are likewise set before the thread that
    // reads them.
    _endRequested = false;
    setLogConsoleSink([this](const char* line) { queueConsoleLine(line); });
    _sinkSet = true;
    _thread = std::thread([this] { run(); });
    log("Console: listening on 127.0.0.1:%d", getListeningPort());
    return true;
}

bool Console::openListeningSocket(int port)
{
    // The cast to 16 bits below would fold a larger number silently: 65616 would become port 80.
    if (port < 0 || port > 65535)
        ENGINE_FAIL(false, "no such port: %d", port);
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        ENGINE_FAIL(false, "cannot make a socket: %s", std::strerror(errno));
    // Lets a new session bind the same port while connections of an earlier one still linger in
    // TIME_WAIT.
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // getsockname writes the bound address back into the same variable. With port 0 this is how
    // the port picked by the kernel becomes known.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, LISTEN_BACKLOG) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // Saved first, because close may overwrite errno before the message is built.
        const int error = errno;
        ::close(fd);
        ENGINE_FAIL(false, "cannot listen on 127.0.0.1:%d: %s", port, std::strerror(error));
    }
    _listeningSocket = fd;
    _listeningPort = ntohs(address.sin_port);
    return true;
}

// Must not be called from a command callback: that runs on the network thread, which cannot join
// itself. If run() ended early on a poll error, this still cleans up, since the thread remains
// joinable.
void Console::stop()
{
    if (!_thread.joinable())
        return;
    if (_sinkSet) {
        // Once this returns no thread is still inside queueConsoleLine.
        setLogConsoleSink(nullptr);
        _sinkSet = false;
    }
    // Set before the wake, so that the woken thread sees it when it tests the loop condition;
    // otherwise it could go back to waiting with no timeout and the join would hang.
    _endRequested = true;
    _wakeup->wake();
    _thread.join();
    // Only after the join, since until then the client list belongs to the network thread.
    closeEverySocket();
    // A later session starts quiet, as the first one did.
    _debugForwarding = false;
    log("Console: stopped");
}

void Console::closeEverySocket()
{
    for (const ConnectionPtr& client : _clients)
        client->closeSocket();
    _clients.clear();
    ::close(_listeningSocket);
    _listeningSocket = -1;
    _listeningPort = 0;
    // Lines left over from this session would otherwise go to the clients of the next one.
    std::lock_guard<std::mutex> lock(_debugLinesMutex);
    _debugLines.clear();
}

// ---- the network thread ------------------------------------------------------------------

void Console::run()
{
    while (!_endRequested) {
        // Built anew on each pass, because the clients and their pending output change. Entry 0 is
        // the listening socket, entry 1 the wake-up, and entry i from 2 on is client i - 2.
        // Reading never removes a client, so these indexes hold through the loop below.
        std::vector<pollfd> set = pollSet();
        if (::poll(set.data(), set.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            ENGINE_FAIL_VOID("poll failed: %s", std::strerror(errno));
        }
        if (set[1].revents)
            _wakeup->drain();
        // Only the clients polled: one accepted below waits for the next pass.
        for (std::size_t i = 2; i < set.size(); ++i)
            if (set[i].revents & (POLLIN | POLLHUP | POLLERR))
                readFrom(_clients[i - 2]);
        if (set[0].revents & POLLIN)
            acceptClient();
        // Comes after the drain: a line queued later wakes the pipe again and so ends the next
        // poll.
        forwardDebugLines();
        // Tries every client, not just those reported writable, as the steps above may have queued
        // new output. POLLOUT serves only to end the wait.
        for (const ConnectionPtr& client : _clients)
            client->flushOutput();
        closeFinishedClients();
    }
}

std::vector<pollfd> Console::pollSet() const
{
    std::vector<pollfd> set;
    set.push_back({_listeningSocket, POLLIN, 0});
    set.push_back({_wakeup->readEnd(), POLLIN, 0});
    for (const ConnectionPtr& client : _clients) {
        short events = POLLIN;
        // Asked for only while output is pending. An idle socket is nearly always writable, so
        // asking every time would make poll return at once and the loop spin.
        if (client->hasOutput())
            events |= POLLOUT;
        set.push_back({client->socket(), events, 0});
    }
    return set;
}

void Console::acceptClient()
{
    int fd = ::accept4(_listeningSocket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
        // These errors pass by themselves, such as a client that left before it was accepted, and
        // are not worth a log line.
        if (errno != EAGAIN && errno != EINTR && errno != ECONNABORTED)
            log("Console: accept failed: %s", std::strerror(errno));
        return;
    }
    // A client that closed earlier in this same pass still counts, because it is removed only at
    // the end of the pass.
    if (_clients.size() >= MAX_CLIENTS) {
        // Best effort: a new socket's buffer takes this short line whole.
        (void)::send(fd, TOO_MANY_CONNECTIONS, sizeof TOO_MANY_CONNECTIONS - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        ::close(fd);
        ENGINE_FAIL_VOID("refused a client: %zu are connected", _clients.size());
    }
    int sendBuffer = CLIENT_SEND_BUFFER;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
    auto client = std::make_shared<ConsoleConnection>(fd, _wakeup, UPLOAD, _outstandingWork);
    _clients.push_back(client);
    client->sendPrompt();
}

void Console::readFrom(const ConnectionPtr& connection)
{
    if (connection->isClosed())
        return;
    char bytes[READ_SIZE];
    ssize_t got;
    // Only an interrupted call is repeated. A result of 0 means the peer shut down its side, while
    // a read that would block is no error and just waits for the next poll.
    do {
        got = ::recv(connection->socket(), bytes, sizeof bytes, MSG_DONTWAIT);
    } while (got < 0 && errno == EINTR);
    if (got > 0)
        takeInput(connection, bytes, static_cast<std::size_t>(got));
    else if (got == 0)
        connection->requestClose("it closed the connection");
    else if (errno != EAGAIN && errno != EWOULDBLOCK)
        connection->requestClose(std::string("read failed: ") + std::strerror(errno));
}

// One read may hold several commands or only part of one. "help\nfps\n" takes two rounds, each
// running one line, and an unfinished line stays in the connection's reader. Once the connection
// is closed, the rest of the bytes is dropped.
void Console::takeInput(const ConnectionPtr& connection, const char* bytes, std::size_t length)
{
    while (length > 0 && !connection->isClosed()) {
        if (connection->upload()) {
            takeUpload(connection, bytes, length);
            continue;
        }
        ConsoleLineReader::Result result = connection->lineReader().take(bytes, length);
        bytes += result.consumed;
        length -= result.consumed;
        switch (result.event) {
        case ConsoleLineReader::Event::LINE:
            runLine(connection, connection->lineReader().line());
            break;
        case ConsoleLineReader::Event::TOO_LONG:
            log("Console: skipped a command line over %zu bytes", ConsoleLineReader::MAX_LINE);
            connection->send("Command line too long\n");
            connection->sendPrompt();
            break;
        case ConsoleLineReader::Event::STREAMING:
            // From the next round on, the remaining bytes of this read go to the upload instead of
            // the line reader.
            connection->setUpload(std::make_unique<ConsoleUpload>(_writablePath));
            break;
        case ConsoleLineReader::Event::NONE:
            break;
        }
    }
}

// Advances the caller's bytes and length through the references, so whatever follows the end of
// the upload is read as command lines again.
void Console::takeUpload(const ConnectionPtr& connection, const char*& bytes, std::size_t& length)
{
    ConsoleUpload* upload = connection->upload();
    std::size_t used = upload->take(bytes, length);
    bytes += used;
    length -= used;
    if (!upload->isFinished())
        return;
    connection->send(upload->answer());
    connection->sendPrompt();
    // Destroys the upload and returns the connection to line mode, so the answer has to be taken
    // from it before this.
    connection->setUpload(nullptr);
}

void Console::runLine(const ConnectionPtr& connection, const std::string& line)
{
    // Only the first blank splits: "resolution 960 640 1" gives the name "resolution" and the
    // argument "960 640 1". Without a blank the whole line is the name.
    const std::string::size_type blank = line.find(' ');
    const std::string name = line.substr(0, blank);
    const std::string argument = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    auto found = _commands.find(name);
    // An empty line and a command whose callback was not installed get just the prompt; an unknown
    // name also gets a message.
    if (line.empty() || found == _commands.end() || !found->second.callback) {
        if (!line.empty() && found == _commands.end())
            socketPrintf(*connection, "Unknown command: '%s'. Type 'help' for options.\n", name.c_str());
        connection->sendPrompt();
        return;
    }
    if (found->second.callback(connection, argument) == Reply::WITH_PROMPT)
        connection->sendPrompt();
}

void Console::closeFinishedClients()
{
    for (auto it = _clients.begin(); it != _clients.end();) {
        if (!(*it)->isClosed()) {
            ++it;
            continue;
        }
        // Taken before the erase, which drops the list's reference and may destroy the connection.
        // The erase returns the next client, so the iterator advances only for clients that stay.
        const std::string reason = (*it)->closeSocket();
        it = _clients.erase(it);
        log("Console: closed a client: %s", reason.c_str());
    }
}

} // namespace engine
