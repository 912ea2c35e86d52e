/*
 * Exercises the network console over real TCP sockets: clients connect to the port the console
 * reports, send lines and compare the answers byte for byte. The listener tests at the start build
 * their own console or Director, while the later ones take a listening console, its port and the
 * Director from the shared fixture. Commands that touch engine state are queued for the main
 * thread, so several tests depend on exactly when they run a frame. Where the console's own thread
 * has to act first, a second client with debug forwarding switched on waits for the matching log
 * line instead of sleeping.
 */
#include "engine/platform/Console.h"

#include "ConsoleFixture.h"
#include "engine/base/Configuration.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/ConsoleConnection.h"
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <fstream>
#include <ifaddrs.h>
#include <memory>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using testing_support::ConsoleClient;
using testing_support::ConsoleFixture;

/// The sockets this process holds open.
int countOpenSockets()
{
    int count = 0;
    DIR* folder = ::opendir("/proc/self/fd");
    // A folder that could not be opened makes the loop end at once, so the count is 0.
    while (dirent* entry = folder ? ::readdir(folder) : nullptr) {
        char target[64] = {};
        std::string link = std::string("/proc/self/fd/") + entry->d_name;
        // readlink() writes no terminator. The zeroed buffer and the byte held back by sizeof
        // target - 1 supply it. Socket links read like "socket:[12345]", so the prefix is enough,
        // and the descriptor opened for this folder is not counted.
        if (::readlink(link.c_str(), target, sizeof target - 1) > 0 && std::string(target).rfind("socket:", 0) == 0)
            ++count;
    }
    if (folder)
        ::closedir(folder);
    return count;
}

/// The local addresses of the sockets listening on TCP `port`, as the kernel's
/// tables give them: dotted IPv4 from /proc/net/tcp, hexadecimal IPv6 from tcp6.
std::vector<std::string> listeningAddresses(int port)
{
    // The state column is hexadecimal text, so "0A" is read as 10 and compared with this value.
    const unsigned int LISTEN = 0x0A;
    std::vector<std::string> found;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line); // the header
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote;
            unsigned int state = 0;
            // std::hex comes after the three text fields and affects the state number alone.
            fields >> slot >> local >> remote >> std::hex >> state;
            const std::string::size_type colon = local.find(':');
            // The local field looks like "0100007F:1F90". The part after the colon is the port in
            // hexadecimal, here 8080.
            if (state != LISTEN || colon == std::string::npos
                || std::stoi(local.substr(colon + 1), nullptr, 16) != port)
                continue;
            std::string address = local.substr(0, colon);
            // Eight hexadecimal digits are an IPv4 address. The longer IPv6 form is kept as it
            // stands, so a listener in the second table would still show up in the result.
            if (address.size() == 8) {
                // On a little-endian machine "0100007F" becomes 0x0100007F, whose bytes in memory
                // are 7F 00 00 01, which prints as 127.0.0.1.
                in_addr ipv4{static_cast<in_addr_t>(std::stoul(address, nullptr, 16))};
                address = inet_ntoa(ipv4); // the table holds the bytes in memory order
            }
            found.push_back(address);
        }
    }
    return found;
}

/// Whether a TCP connection to `address`:`port` is accepted.
bool connects(in_addr_t address, int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<uint16_t>(port));
    // The address is already in network byte order, as inet_addr() and the interface list give it,
    // so it is not converted like the port.
    target.sin_addr.s_addr = address;
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0;
    ::close(fd);
    return connected;
}

/// This machine's IPv4 addresses outside the loopback network.
std::vector<in_addr_t> otherLocalAddresses()
{
    std::vector<in_addr_t> addresses;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return addresses;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // An interface may have no address at all, so the pointer is tested before the family is
        // read.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        const in_addr_t address = reinterpret_cast<sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr;
        if ((ntohl(address) >> 24) != 127)
            addresses.push_back(address);
    }
    ::freeifaddrs(list);
    return addresses;
}

// Logs from a thread other than the test's and returns after that thread has finished, so the log
// call is over before the next command is sent. The text is passed as an argument to "%s", so a
// percent sign in it is not taken as a format.
void logOnAnotherThread(const std::string& text)
{
    std::thread([text] { engine::log("%s", text.c_str()); }).join();
}

TEST(ConsoleListenerTest, NothingListensUntilAsked)
{
    // Counted before the Director is fetched, so that a socket opened while it or its console is
    // constructed would show as a difference.
    const int socketsBefore = countOpenSockets();
    engine::Director* director = engine::Director::getInstance();
    ASSERT_NE(director->getConsole(), nullptr);
    EXPECT_EQ(director->getConsole()->getListeningPort(), 0);
    EXPECT_EQ(countOpenSockets(), socketsBefore) << "the Director's console opened a socket";
    testing_support::purgeDirector();
}

TEST(ConsoleListenerTest, PlainDeleteOfTheDirectorEndsItsClients)
{
    engine::Director* director = engine::Director::getInstance();
    ASSERT_TRUE(director->getConsole()->listenOnTCP(0));
    const int port = director->getConsole()->getListeningPort();
    ConsoleClient first(port);
    ConsoleClient second(port);
    // Reading both prompts proves that the console has taken on both clients. Without it, the
    // release could come while a connection was still waiting to be accepted.
    ASSERT_TRUE(first.readPrompt());
    ASSERT_TRUE(second.readPrompt());

    director->release(); // no purge: the destructor stops the console

    // The clients see a plain end of the stream with no farewell text before it.
    EXPECT_EQ(first.readToEnd(), "");
    EXPECT_TRUE(first.hasEnded());
    EXPECT_EQ(second.readToEnd(), "");
    EXPECT_TRUE(second.hasEnded());
    EXPECT_FALSE(ConsoleClient(port).isConnected()) << "the listener closed with the console";
}

TEST(ConsoleListenerTest, RefusesASecondListenAndAnImpossiblePort)
{
    // This console runs its queued work on the spot, so the test needs neither a Director nor
    // frames.
    engine::Console console([](std::function<void()> work) { work(); });
    EXPECT_FALSE(console.listenOnTCP(-1));
    // Ports end at 65535. Cut down to 16 bits, 70000 would turn into 4464, a valid port, so the
    // check has to be made on the full integer.
    EXPECT_FALSE(console.listenOnTCP(70000));
    EXPECT_EQ(console.getListeningPort(), 0);
    // Port 0 lets the system pick a free port, which getListeningPort() then reports. The tests
    // can thus run beside other programs without a clash.
    ASSERT_TRUE(console.listenOnTCP(0));
    const int port = console.getListeningPort();
    // A refused second call must also leave the first listener as it was, so the port is compared
    // again.
    EXPECT_FALSE(console.listenOnTCP(0));
    EXPECT_EQ(console.getListeningPort(), port);
    EXPECT_FALSE(console.setCommandCallback("fps", nullptr)) << "the map is fixed while listening";
    console.stop();
    EXPECT_EQ(console.getListeningPort(), 0);
    // The console is stopped by now, so the rule about listening no longer applies, and a name
    // outside the command map is still refused.
    EXPECT_FALSE(console.setCommandCallback("nosuch", nullptr));
}

using ConsoleTest = ConsoleFixture;

TEST_F(ConsoleTest, ListensOnTheLoopbackAddressAlone)
{
    // The comparison is with the complete list, so a second listener on the same port, IPv6
    // included, would fail it.
    EXPECT_EQ(listeningAddresses(port), std::vector<std::string>{"127.0.0.1"});
    // Shows that the helper can connect at all; otherwise the refusals that follow would prove
    // nothing.
    EXPECT_TRUE(connects(inet_addr("127.0.0.1"), port));
    // The whole 127/8 network is this machine, but only a socket bound to
    // every address answers on another address of it.
    EXPECT_FALSE(connects(inet_addr("127.0.0.2"), port));
    for (in_addr_t address : otherLocalAddresses())
        EXPECT_FALSE(connects(address, port)) << inet_ntoa(in_addr{address});
}

TEST_F(ConsoleTest, HelpListsTheThirteenCommandsInNameOrder)
{
    auto client = connect();
    // The heading is 21 bytes long and is followed by a zero byte that belongs to the answer. It
    // is added as a separate char because a literal converted to std::string without a length
    // would stop at the zero.
    const std::string expected = std::string("\nAvailable commands:\n", 21) + '\0'
        + "\tconfig\t\t\tPrint the Configuration object\n"
          "\tdebugmsg\t\tWhether or not to forward the debug messages on the console. Args: [on | off]\n"
          "\tdirector\t\tdirector commands, type -h or [director help] to list supported directives\n"
          "\texit\t\t\tClose connection to the console\n"
          "\tfileutils\t\tFlush or print the FileUtils info. Args: [flush | ] \n"
          "\tfps\t\t\tTurn on / off the FPS. Args: [on | off] \n"
          "\thelp\t\t\tPrint this message\n"
          "\tprojection\t\tChange or print the current projection. Args: [2d | 3d]\n"
          "\tresolution\t\tChange or print the window resolution. Args: [width height resolution_policy | ]\n"
          "\tscenegraph\t\tPrint the scene graph\n"
          "\ttexture\t\t\tFlush or print the TextureCache info. Args: [flush | ] \n"
          "\ttouch\t\t\tsimulate touch event via console, type -h or [touch help] to list supported directives\n"
          "\tupload\t\t\tupload file. Args: [filename base64_encoded_data]\n";
    EXPECT_EQ(client->ask("help"), expected);
    EXPECT_EQ(console->getCommands().size(), 13u);
}

TEST_F(ConsoleTest, DebugMessagesReachTheClientOnlyWhileForwardingIsOn)
{
    auto client = connect();
    // Logged while forwarding is still off. The check after the switch shows that such a line is
    // not kept and delivered later.
    logOnAnotherThread("before forwarding");
    EXPECT_EQ(client->ask("debugmsg"), "Debug message is: off\n");
    EXPECT_EQ(client->ask("debugmsg on"), "");
    // "ON" is not taken as a switch, so the command reports the current state, just as it does
    // without an argument.
    EXPECT_EQ(client->ask("debugmsg ON"), "Debug message is: on\n") << "only the exact word switches";
    logOnAnotherThread("while forwarding");
    // The text read up to the marker holds whatever arrived earlier too, so a late "before
    // forwarding" would be found in it.
    EXPECT_EQ(client->readUntil("while forwarding\n").find("before forwarding"), std::string::npos);
    EXPECT_TRUE(client->found());

    EXPECT_EQ(client->ask("debugmsg off"), "");
    logOnAnotherThread("after forwarding");
    // The answer must match exactly. A forwarded "after forwarding" would stand in front of it and
    // break the comparison.
    EXPECT_EQ(client->ask("debugmsg"), "Debug message is: off\n");
    EXPECT_FALSE(console->isDebugForwarding());
}

TEST_F(ConsoleTest, ConfigSendsTheConfiguration)
{
    auto client = connect();
    // The answer carries at most the first 16386 bytes of the text; a shorter configuration is
    // sent whole.
    EXPECT_EQ(client->ask("config"), engine::Configuration::getInstance()->getInfo().substr(0, 16386));
}

TEST_F(ConsoleTest, FileUtilsReportsAndFlushesTheFileLayer)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    dataHome.write("asset.txt", "x");
    files->setSearchPaths({dataHome.path() + "/"});
    // Resolving the name puts it into the full path cache, which gives the report one known entry
    // to list.
    ASSERT_EQ(files->resolvePath("asset.txt"), dataHome.file("asset.txt"));
    const std::string writable = files->getWritablePath();
    auto client = connect();

    std::string searchPaths;
    for (const std::string& path : files->getSearchPaths())
        searchPaths += path + "\n";
    ASSERT_NE(searchPaths.find(dataHome.path() + "/\n"), std::string::npos);
    // The resolution order holds a single empty entry, which explains the blank line under its
    // heading in the expected report.
    ASSERT_EQ(files->getResolutionOrder(), std::vector<std::string>{""});
    EXPECT_EQ(client->ask("fileutils"), "\nSearch Paths:\n" + searchPaths + "\nResolution Order:\n\n"
                                            "\nWriteble Path:\n" + writable + "\n\nFull Path Cache:\n"
                                            "asset.txt -> " + dataHome.file("asset.txt") + "\n");
    EXPECT_EQ(client->ask("fileutils x"), "Unsupported argument: 'x'. Supported arguments: 'flush' or nothing");
    EXPECT_EQ(client->ask("fileutils flush"), "");
    // The flush is work for the main thread, so a frame is run before the cache is looked at.
    runFrames(1);
    EXPECT_TRUE(files->getFullPathCache().empty());
}

// One line sent to the console and the text expected before the next prompt. The name becomes part
// of the test's name, where the test library accepts letters, digits and underscores.
struct LineCase {
    const char* name;
    std::string line;
    std::string answer;
};

class ConsoleLineTest : public ConsoleFixture, public ::testing::WithParamInterface<LineCase> {};

TEST_P(ConsoleLineTest, AnswersTheLineAndKeepsServing)
{
    auto client = connect();
    EXPECT_EQ(client->ask(GetParam().line), GetParam().answer);
    // A second command on the same connection shows that the first line was consumed whole. A
    // remainder taken for another command would give an extra answer, here or in the pending text.
    EXPECT_EQ(client->ask("debugmsg"), "Debug message is: off\n");
    EXPECT_EQ(client->pending(), "");
}

// The long cases send 102400 letters and a known command followed by 5000 blanks, so trailing
// blanks count towards the length as well. The line with a zero byte is built with its length, 5,
// to keep the bytes after the zero; the command name ends at that byte, so the answer names "ab".
// Bytes outside ASCII come back unchanged in the answer.
INSTANTIATE_TEST_SUITE_P(
    Lines, ConsoleLineTest,
    ::testing::Values(
        LineCase{"Unknown", "foo bar", "Unknown command: 'foo'. Type 'help' for options.\n"},
        LineCase{"Empty", "", ""},
        LineCase{"CarriageReturnDropped", "debugmsg\r", "Debug message is: off\n"},
        LineCase{"Long", std::string(100 * 1024, 'a'), "Command line too long\n"},
        LineCase{"LongWithBlanks", "debugmsg " + std::string(5000, ' '), "Command line too long\n"},
        LineCase{"NulByte", std::string("ab\0cd", 5), "Unknown command: 'ab'. Type 'help' for options.\n"},
        LineCase{"HighBytes", "\xff\xfe", "Unknown command: '\xff\xfe'. Type 'help' for options.\n"},
        LineCase{"UploadWithoutName", "upload", "upload: invalid name\n"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST_F(ConsoleTest, ServesEightClientsAndTellsTheRest)
{
    std::vector<std::unique_ptr<ConsoleClient>> clients;
    // Each client gets a callback that runs a frame, so the Director can keep going while the
    // client waits.
    for (int i = 0; i < 20; ++i)
        clients.push_back(std::make_unique<ConsoleClient>(port, [this] { director->runFrame(); }));
    int served = 0;
    for (auto& client : clients) {
        // A refused client is connected too, since the console has to accept it before it can send
        // the notice.
        ASSERT_TRUE(client->isConnected());
        // A served client gets the prompt; a refused one the notice and the end.
        if (client->readPrompt()) {
            ++served;
        } else {
            EXPECT_TRUE(client->hasEnded());
            EXPECT_EQ(client->pending(), "Too many connections\n");
        }
    }
    // Of the 20 connections 8 are served and 12 refused. None has been closed by its client yet,
    // so no place could be used twice.
    EXPECT_EQ(served, 8);

    std::vector<ConsoleClient*> open;
    for (auto& client : clients)
        if (!client->hasEnded())
            open.push_back(client.get());
    // The refused clients have reached their end of stream, so the filter leaves the ones that got
    // a prompt.
    ASSERT_EQ(open.size(), 8u);
    EXPECT_EQ(open[0]->ask("exit"), "");
    EXPECT_TRUE(open[0]->hasEnded()) << "exit closes its own connection";
    for (std::size_t i = 1; i < open.size(); ++i)
        EXPECT_EQ(open[i]->ask("debugmsg"), "Debug message is: off\n") << "client " << i;

    // The exit freed one of the eight places, so this connection gets a prompt and not the notice.
    auto late = connect();
    EXPECT_EQ(late->ask("debugmsg"), "Debug message is: off\n") << "a place came free";
}

TEST_F(ConsoleTest, AnAnswerForAClosedClientReachesNoOther)
{
    // This client follows the console's log, which is how the test learns that the other
    // connection is really closed.
    auto watcher = connect();
    ASSERT_EQ(watcher->ask("debugmsg on"), "");
    {
        ConsoleClient leaving(port);
        ASSERT_TRUE(leaving.readPrompt());
        // The report is made on the main thread, which runs no frame before the client is gone.
        ASSERT_TRUE(leaving.send("config\n"));
    }
    // The newcomer must not connect before the close is done, or it could not take over whatever
    // the old connection left free, such as its descriptor number.
    watcher->readUntil("Console: closed a client: it closed the connection\n");
    ASSERT_TRUE(watcher->found());
    watcher->ask("debugmsg off"); // the newcomer should hear nothing but its own answers

    ConsoleClient newcomer(port);
    ASSERT_TRUE(newcomer.readPrompt());
    // The queued report gets its chance to run now, with the newcomer connected. If the answer
    // were addressed by something the two connections share, it would land here.
    runFrames(3);
    EXPECT_EQ(newcomer.ask("debugmsg"), "Debug message is: off\n");
    EXPECT_EQ(newcomer.pending(), "") << "nothing of the report arrived";
}

TEST_F(ConsoleTest, AClientThatStopsReadingIsClosedAtTheCapWhileFramesGoOn)
{
    // The size of one complete reply, prompt included, is used below to work out how much 3000
    // replies would come to.
    const std::size_t answerSize = connect()->ask("help").size() + ConsoleClient::PROMPT.size();
    // The watcher hears the console close the stuck client; reading the stuck
    // one before that would drain the queue the test means to overflow.
    auto watcher = connect();
    ASSERT_EQ(watcher->ask("debugmsg on"), "");
    // A small receive window: the answers pile up in the console's queue.
    ConsoleClient stuck(port, {}, 4096);
    ASSERT_TRUE(stuck.isConnected());
    std::string lines;
    for (int i = 0; i < 3000; ++i)
        lines += "help\n";
    const unsigned int framesBefore = director->getTotalFrames();
    // Each "help\n" is 5 bytes, so the 15000 bytes go out in 15 pieces of 200 commands, with a
    // frame after each. The frames show that the main loop is not held up by a client that does
    // not read.
    for (std::size_t sent = 0; sent < lines.size(); sent += 1000) {
        if (!stuck.send(lines.substr(sent, 1000)))
            break; // closed already
        runFrames(1);
    }
    watcher->readUntil("Console: closed a client: its output queue is over 1 MiB\n");
    EXPECT_TRUE(watcher->found());
    const std::string received = stuck.readToEnd();
    EXPECT_TRUE(stuck.hasEnded());
    // Closing at the cap discards what is still queued, so less than the full 3000 replies can be
    // read.
    EXPECT_LT(received.size(), 3000u * answerSize) << "the answers to all 3000 lines arrived";
    EXPECT_GT(director->getTotalFrames(), framesBefore);
    watcher->ask("debugmsg off");

    auto next = connect();
    EXPECT_EQ(next->ask("debugmsg"), "Debug message is: off\n");
}

/// `answer` without the forwarded log lines in it.
std::string withoutLogLines(const std::string& answer)
{
    std::istringstream lines(answer);
    std::string line, kept;
    // Only a line that begins with the prefix is dropped. Each kept line gets its newline back,
    // since getline() removes it.
    while (std::getline(lines, line))
        if (line.rfind("Console: ", 0) != 0)
            kept += line + "\n";
    return kept;
}

TEST_F(ConsoleTest, AClientsWorkForTheMainThreadIsBoundedAndTheRestDropped)
{
    constexpr std::size_t BOUND = engine::ConsoleConnection::MAX_OUTSTANDING_WORK;
    // No frames run while it asks, so nothing of what it queued is done meanwhile.
    ConsoleClient flooding(port);
    ASSERT_TRUE(flooding.readPrompt());
    auto watcher = connect();
    ASSERT_EQ(watcher->ask("debugmsg on"), "");
    std::string lines;
    // Fifty more commands than the bound, sent in one go, so with no frame running exactly fifty
    // have to be turned away.
    for (std::size_t i = 0; i < BOUND + 50; ++i)
        lines += "fileutils flush\n";
    ASSERT_TRUE(flooding.send(lines));
    std::size_t accepted = 0, dropped = 0;
    // An accepted command and a dropped one both end in a prompt, so reading one prompt per
    // command keeps the count in step. An accepted flush answers with nothing, a dropped one with
    // the notice.
    for (std::size_t i = 0; i < BOUND + 50; ++i) {
        const std::string answer = withoutLogLines(flooding.readUntil(ConsoleClient::PROMPT));
        ASSERT_TRUE(flooding.found()) << i;
        if (answer.empty())
            ++accepted;
        else if (answer == engine::ConsoleConnection::TOO_MUCH_WORK_ANSWER)
            ++dropped;
    }
    EXPECT_EQ(accepted, BOUND);
    EXPECT_EQ(dropped, 50u);
    // The dropped commands must not be counted as outstanding, or the number would exceed the
    // bound.
    EXPECT_EQ(console->getOutstandingWork(), BOUND);
    // The answer is kept because log lines forwarded so far may be mixed into it, and the search
    // below needs them.
    std::string heard = watcher->ask("debugmsg");
    EXPECT_EQ(withoutLogLines(heard), "Debug message is: on\n") << "other clients are still served";

    runFrames(1);
    // One frame carries out the whole backlog, which brings the count back to zero.
    EXPECT_EQ(console->getOutstandingWork(), 0u);
    EXPECT_EQ(withoutLogLines(flooding.ask("fileutils flush")), "")
        << "once its work is done the client is served again";
    // The line about running again is expected after a command has been accepted once more, so
    // this wait comes after the new flush.
    heard += watcher->readUntil("were dropped\n");
    const std::string drop = "Console: dropping a client's commands: " + std::to_string(BOUND) + " pieces";
    ASSERT_NE(heard.find(drop), std::string::npos) << heard;
    // The first and the last occurrence are at the same position, so the message was logged once
    // and not for each of the fifty drops.
    EXPECT_EQ(heard.find(drop), heard.rfind(drop)) << "one line for the whole run";
    EXPECT_NE(heard.find("Console: the client's commands run again; 50"), std::string::npos) << heard;
}

TEST_F(ConsoleTest, TheDirectorsEndStopsTheConsoleAndEndsItsClients)
{
    ConsoleClient asking(port);
    ConsoleClient idle(port);
    ASSERT_TRUE(asking.readPrompt());
    ASSERT_TRUE(idle.readPrompt());
    // The command is answered while the Director still exists, because the end itself is only
    // queued.
    ASSERT_EQ(asking.ask("director end"), "");

    runFrames(1); // runs the queued end()
    director->runFrame(); // the purge
    // Records for the fixture that the Director has already been purged.
    purged = true;

    EXPECT_EQ(asking.readToEnd(), "");
    EXPECT_TRUE(asking.hasEnded());
    EXPECT_EQ(idle.readToEnd(), "");
    EXPECT_TRUE(idle.hasEnded());
    EXPECT_FALSE(ConsoleClient(port).isConnected());
}

} // namespace
