/*
 * Starts a program with posix_spawn, sends both its output streams to one log file and follows it
 * by process id. Wait does the reaping: it stores the exit code, and later calls return that code
 * without asking the system again. Running is a Wait with no patience, so it can reap the child
 * too. Stop, Kill and the destructor ask Running before they signal, because the system may give a
 * reaped id to another process.
 */
#include "ChildProcess.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace sonvirelle::e2e {

namespace {

std::string NameOf(const std::string& setting) {
    return setting.substr(0, setting.find('='));
}

// Inherited entries whose name matches a setting are left out before the settings are appended:
// with "LANG=C" in settings, an inherited "LANG=de_DE" is dropped and "LANG=C" stands at the end.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& settings) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        for (const std::string& setting : settings) {
            replaced = replaced || NameOf(setting) == NameOf(text);
        }
        if (!replaced) {
            entries.push_back(text);
        }
    }
    entries.insert(entries.end(), settings.begin(), settings.end());
    return entries;
}

// The pointers refer into the strings of words, so words must outlive the result and stay
// unchanged. The null at the end marks the end of the array for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (std::string& word : words) {
        pointers.push_back(word.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// A child ended by SIGKILL, signal 9, gives 137, as a shell reports it.
int ExitCodeOf(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments,
                           const std::vector<std::string>& settings, std::filesystem::path log)
    : Log(std::move(log)) {
    std::vector<std::string> words = arguments;
    std::vector<std::string> environment = EnvironmentWith(settings);
    std::vector<char*> argv = Pointers(words);
    std::vector<char*> envp = Pointers(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, Log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Must follow the open action: the actions run in order, and standard error is to share the
    // log rather than the parent's output.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // arguments needs at least one entry, and the first must be a path, since posix_spawn does not
    // search PATH.
    if (posix_spawn(&Id, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
        Id = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
    if (Running()) {
        ::kill(Id, SIGKILL);
        Wait(std::chrono::seconds(5));
    }
}

bool ChildProcess::Running() {
    return Started() && !Wait(std::chrono::milliseconds(0));
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds patience) {
    if (ExitCode || !Started()) {
        return ExitCode;
    }
    const auto deadline = std::chrono::steady_clock::now() + patience;
    // The body runs once even with zero patience, which is what lets Running poll without
    // blocking.
    do {
        int status = 0;
        if (::waitpid(Id, &status, WNOHANG) == Id) {
            ExitCode = ExitCodeOf(status);
            return ExitCode;
        }
        if (patience.count() > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

int ChildProcess::Stop() {
    if (Running()) {
        ::kill(Id, SIGTERM);
        if (!Wait(std::chrono::seconds(5))) {
            ::kill(Id, SIGKILL);
        }
    }
    // -1 stands for a child that never started or was not reaped in time.
    return Wait(std::chrono::seconds(5)).value_or(-1);
}

int ChildProcess::Kill() {
    if (Running()) {
        ::kill(Id, SIGKILL);
    }
    return Wait(std::chrono::seconds(5)).value_or(-1);
}

std::string ChildProcess::Output() const {
    std::ifstream in(Log, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace sonvirelle::e2e
