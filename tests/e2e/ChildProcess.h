#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace sonvirelle::e2e {

// A program started as its own process, its output and errors in a log file. The destructor
// kills a child that is still running.
class ChildProcess {
public:
    // settings are "NAME=value" entries added to (or replacing those of) this process's
    // environment.
    ChildProcess(const std::vector<std::string>& arguments,
                 const std::vector<std::string>& settings, std::filesystem::path log);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return Id > 0; }
    bool Running();
    // The exit code once the child has ended within patience (128 + the signal that ended it).
    std::optional<int> Wait(std::chrono::milliseconds patience);
    // Sends SIGTERM and waits for the end, killing the child after five seconds.
    int Stop();
    // Ends the child at once, as a crash or a power cut would: SIGKILL, nothing cleaned up.
    int Kill();
    std::string Output() const;

private:
    std::filesystem::path Log;
    pid_t Id = -1;
    std::optional<int> ExitCode;
};

} // namespace sonvirelle::e2e
