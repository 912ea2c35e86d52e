/*
 * Talks to the console over a loopback TCP socket and gathers what arrives in one buffer. Reads
 * search that buffer first and turn to the socket only while the marker is absent, so bytes that
 * came early serve the next read. Sending and receiving poll in short steps and run the idle
 * callback when a step passes with nothing ready.
 */
#include "support/ConsoleClient.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {
namespace {
// Only a guard against a console that never answers.
constexpr double WAIT_LIMIT_SECONDS = 60.0;
constexpr int POLL_MILLISECONDS = 2;
} // namespace

// The explicit length keeps the zero byte, at which a plain C string would end.
const std::string ConsoleClient::PROMPT("> \0", 3);

ConsoleClient::ConsoleClient(int port, std::function<void()> idle, int receiveBuffer) : _idle(std::move(idle))
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    // Set before connecting, because TCP settles its window scaling during the handshake.
    if (receiveBuffer > 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return;
    }
    _socket = fd;
}

ConsoleClient::~ConsoleClient()
{
    close();
}

void ConsoleClient::close()
{
    if (_socket >= 0)
        ::close(_socket);
    _socket = -1;
}

bool ConsoleClient::send(const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // A full socket buffer returns EAGAIN instead of blocking, so the idle callback gets its
        // turn, and a closed peer gives an error instead of SIGPIPE.
        ssize_t n = ::send(_socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        // The console reads only as the main thread lets it answer.
        pollfd wait{_socket, POLLOUT, 0};
        if (::poll(&wait, 1, POLL_MILLISECONDS) == 0 && _idle)
            _idle();
    }
    return true;
}

bool ConsoleClient::receiveMore(double limitSeconds)
{
    const auto start = std::chrono::steady_clock::now();
    while (!_ended) {
        pollfd wait{_socket, POLLIN, 0};
        if (::poll(&wait, 1, POLL_MILLISECONDS) > 0) {
            char bytes[65536];
            ssize_t n = ::recv(_socket, bytes, sizeof bytes, 0);
            if (n > 0) {
                _buffer.append(bytes, static_cast<std::size_t>(n));
                return true;
            }
            // Zero bytes mean the peer closed; errors other than the two retryable ones end the
            // stream as well.
            if (n == 0 || (errno != EINTR && errno != EAGAIN))
                _ended = true;
            continue;
        }
        if (_idle)
            _idle();
        std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
        if (waited.count() > limitSeconds)
            return false;
    }
    return false;
}

std::string ConsoleClient::readUntil(const std::string& marker)
{
    _found = false;
    std::string::size_type found;
    // Searching the whole buffer each time finds a marker split over two receives. When the wait
    // fails, the bytes read so far stay in the buffer. The time limit holds for each receive, not
    // for the whole answer.
    while ((found = _buffer.find(marker)) == std::string::npos)
        if (!receiveMore(WAIT_LIMIT_SECONDS))
            return "";
    _found = true;
    std::string before = _buffer.substr(0, found);
    _buffer.erase(0, found + marker.size());
    return before;
}

bool ConsoleClient::readPrompt()
{
    readUntil(PROMPT);
    return _found;
}

std::string ConsoleClient::ask(const std::string& line)
{
    if (!send(line + "\n"))
        return "";
    return readUntil(PROMPT);
}

std::string ConsoleClient::readToEnd()
{
    while (receiveMore(WAIT_LIMIT_SECONDS)) {
    }
    std::string all;
    all.swap(_buffer);
    return all;
}

} // namespace testing_support
