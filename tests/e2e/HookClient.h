#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace sonvirelle::e2e {

// The test's end of the program's automation socket: one command line out, one reply line in.
class HookClient {
public:
    HookClient() = default;
    ~HookClient();
    HookClient(const HookClient&) = delete;
    HookClient& operator=(const HookClient&) = delete;

    // Connects once the program has opened the socket; gives up after patience or as soon as
    // alive() turns false.
    bool Connect(const std::string& path, std::chrono::milliseconds patience,
                 const std::function<bool()>& alive);
    void Disconnect();
    // The reply to command, or "error no reply" when none came within patience.
    std::string Ask(const std::string& command,
                    std::chrono::milliseconds patience = std::chrono::seconds(20));

private:
    int Socket = -1;
    std::string Unread;
};

} // namespace sonvirelle::e2e
