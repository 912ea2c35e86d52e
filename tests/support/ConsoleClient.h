#pragma once
/// A TCP client of the debug console for tests: connects to 127.0.0.1, sends
/// lines and reads answers over the real socket.
///
/// While it waits for bytes it calls `idle` (a test pumps Director frames
/// there, so that work queued for the main thread runs). A wait gives up
/// after a generous limit so that a broken console fails the test instead of
/// hanging it; no test result depends on how fast the machine is.
///
/// Usage:
/// \code
/// ConsoleClient client(port, [&] { director->runFrame(); });
/// ASSERT_TRUE(client.readPrompt());            // the greeting
/// EXPECT_EQ(client.ask("debugmsg"), "Debug message is: off\n");
/// \endcode

#include <cstddef>
#include <functional>
#include <string>

namespace testing_support {

class ConsoleClient {
public:
    /// "> " and its zero byte.
    static const std::string PROMPT;

    /// Connect to 127.0.0.1:`port`; check `isConnected`.
    explicit ConsoleClient(int port, std::function<void()> idle = {}, int receiveBuffer = 0);
    ~ConsoleClient();
    ConsoleClient(const ConsoleClient&) = delete;
    ConsoleClient& operator=(const ConsoleClient&) = delete;

    bool isConnected() const { return _socket >= 0; }

    /// Send every byte; false when the socket refuses.
    bool send(const std::string& bytes);

    /// Read until `marker` arrives; returns the bytes before it and consumes
    /// them and the marker. "" and `found()` false when it does not come.
    std::string readUntil(const std::string& marker);

    /// Read up to the next prompt: true when it came.
    bool readPrompt();

    /// Send `line` and a line feed and return the answer before the prompt.
    std::string ask(const std::string& line);

    /// Read until the console closes the connection; returns what came first.
    std::string readToEnd();

    /// Whether the stream has ended (seen by a read).
    bool hasEnded() const { return _ended; }

    /// Whether the last `readUntil` found its marker.
    bool found() const { return _found; }

    /// What arrived and was not consumed yet.
    const std::string& pending() const { return _buffer; }

    /// Close the socket now.
    void close();

private:
    /// Wait for and append what arrives; false once the stream ended or the wait gave up.
    bool receiveMore(double limitSeconds);

    int _socket = -1;
    std::function<void()> _idle;
    std::string _buffer;
    bool _ended = false;
    bool _found = false;
};

} // namespace testing_support
