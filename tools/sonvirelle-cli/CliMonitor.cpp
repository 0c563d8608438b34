/*
 * Prints the messages of one MIDI input as they arrive. The input handler queues them on the MIDI
 * system's thread, and the loop in RunMonitor takes them out, decodes them and prints them until a
 * signal sets Interrupted. Unlike a MidiConnection, it queues every kind of message, not SysEx
 * alone.
 */
#include "CliMonitor.h"

#include "BuiltInEmulatorBackend.h"
#include "CliCommands.h"
#include "CliMidi.h"
#include "MessageDecoder.h"

#include <condition_variable>
#include <csignal>
#include <deque>
#include <iostream>
#include <mutex>

namespace sonvirelle::cli {

namespace {

// A volatile sig_atomic_t is a type that a signal handler may write; the handler does no more than
// that, since locking or printing is not allowed there.
volatile std::sig_atomic_t Interrupted = 0;

extern "C" void OnInterrupt(int) {
    Interrupted = 1;
}

// Messages from the MIDI system's thread, taken one by one by the printing loop.
struct ArrivedMessages {
    std::mutex Mutex;
    std::condition_variable Changed;
    std::deque<std::vector<std::uint8_t>> Queue;
};

} // namespace

int RunMonitor(const CliOptions& options, std::ostream& out) {
    std::string problem;
    const MidiChoice choice{options.api, options.inPort, options.outPort, options.emulator};
    const auto system = OpenMidiSystem(choice, problem);
    if (!system) {
        std::cerr << "sonvirelle-cli: " << problem << '\n';
        return ExitFailed;
    }
    const std::string wanted =
        choice.emulator && choice.in.empty() ? BuiltInEmulatorName : choice.in;
    if (wanted.empty()) {
        // An input has to be chosen, except that the emulator has its own name as the default.
        throw UsageError{"monitor needs --in PORT (\"sonvirelle-cli ports\" lists them)"};
    }
    const auto name = FindPort(system->InputNames(), wanted);
    if (!name) {
        std::cerr << "sonvirelle-cli: there is no MIDI input named \"" << wanted
                  << "\" (\"sonvirelle-cli ports\" lists them)\n";
        return ExitFailed;
    }
    // Declared before the connection and so destroyed after it, because the handler refers to it.
    ArrivedMessages arrived;
    auto opening =
        system->OpenInput(*name, "monitor in", [&arrived](std::span<const std::uint8_t> message) {
            std::lock_guard lock(arrived.Mutex);
            arrived.Queue.emplace_back(message.begin(), message.end());
            arrived.Changed.notify_one();
        });
    if (!opening.Connection) {
        std::cerr << "sonvirelle-cli: " << opening.Result.Error << '\n';
        return ExitFailed;
    }
    // Cleared before the handlers are installed, so a signal arriving right after that is not
    // lost.
    Interrupted = 0;
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    while (Interrupted == 0) {
        std::vector<std::uint8_t> message;
        {
            // The lock covers only the taking of one message, so slow output does not hold up the
            // MIDI thread.
            std::unique_lock lock(arrived.Mutex);
            // Woken by a message, or after a while to see whether the user interrupted.
            arrived.Changed.wait_for(lock, std::chrono::milliseconds(100),
                                     [&] { return !arrived.Queue.empty(); });
            if (arrived.Queue.empty()) {
                continue;
            }
            message = std::move(arrived.Queue.front());
            arrived.Queue.pop_front();
        }
        out << DecodeMessage(message).Line;
        if (options.raw) {
            out << "  [" << HexText(message) << ']';
        }
        out << std::endl; // at once, for a pipe too
    }
    // With the default actions back, a further Ctrl+C ends the program at once.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    return ExitDone;
}

} // namespace sonvirelle::cli
