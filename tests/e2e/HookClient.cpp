/*
 * Talks to the program over a Unix stream socket, one line for each command and one for each
 * reply. Connect retries until the program listens, and Ask sends a command and collects bytes in
 * Unread until a whole line is there. Failures in Ask come back as text starting with "error", so
 * callers can compare them like any reply.
 */
#include "HookClient.h"

#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace sonvirelle::e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at zero because poll takes a negative timeout as waiting without end.
int Remaining(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<long>(0, left.count()));
}

} // namespace

HookClient::~HookClient() {
    Disconnect();
}

bool HookClient::Connect(const std::string& path, std::chrono::milliseconds patience,
                         const std::function<bool()>& alive) {
    Disconnect();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room in sun_path for its terminating null, which the copy below
    // includes.
    if (path.size() >= sizeof(address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const Clock::time_point deadline = Clock::now() + patience;
    while (Clock::now() < deadline && alive()) {
        // Each attempt gets a new socket, as POSIX leaves the state of a socket unspecified after
        // a failed connect.
        Socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(Socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
            return true;
        }
        Disconnect();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void HookClient::Disconnect() {
    if (Socket >= 0) {
        ::close(Socket);
    }
    Socket = -1;
    Unread.clear();
}

std::string HookClient::Ask(const std::string& command, std::chrono::milliseconds patience) {
    if (Socket < 0) {
        return "error not connected";
    }
    const std::string line = command + "\n";
    // MSG_NOSIGNAL turns a write to a closed socket into an error return; otherwise SIGPIPE would
    // end the test process.
    if (::send(Socket, line.data(), line.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(line.size())) {
        return "error the program closed the socket";
    }
    const Clock::time_point deadline = Clock::now() + patience;
    for (;;) {
        // Unread is searched before polling, since one recv may have brought more than one line.
        const std::size_t end = Unread.find('\n');
        if (end != std::string::npos) {
            std::string reply = Unread.substr(0, end);
            Unread.erase(0, end + 1);
            return reply;
        }
        pollfd waiting{Socket, POLLIN, 0};
        if (::poll(&waiting, 1, Remaining(deadline)) <= 0) {
            return "error no reply";
        }
        char buffer[4096];
        const ssize_t got = ::recv(Socket, buffer, sizeof(buffer), 0);
        if (got <= 0) {
            return "error the program closed the socket";
        }
        Unread.append(buffer, static_cast<std::size_t>(got));
    }
}

} // namespace sonvirelle::e2e
