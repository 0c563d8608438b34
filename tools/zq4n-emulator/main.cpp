// zq4n-emulator: the virtual instrument on virtual MIDI ports, for trying the editor without
// the hardware and for the integration tests. Runs until SIGINT or SIGTERM.

#include "EmulatorOptions.h"
#include "EmulatorPorts.h"
#include "EmulatorStateFile.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <pthread.h>

namespace {

using namespace sonvirelle;

// Writes the high half of each byte, then the low half, with a space between bytes: 0xF0 0x3C
// becomes "F0 3C". An empty message gives an empty string.
std::string Hex(std::span<const std::uint8_t> message) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t byte : message) {
        if (!text.empty()) {
            text += ' ';
        }
        text += Digits[byte >> 4];
        text += Digits[byte & 0x0F];
    }
    return text;
}

// Used both to block the signals in main and to wait for them in Run; the two sets must agree,
// because sigwait needs its signals blocked.
sigset_t StopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

// Blocks until a stop signal. Returns 0 after a normal stop, 1 when the ports cannot be opened or
// the state cannot be saved, and 2 when an existing state file cannot be loaded.
int Run(const EmulatorOptions& options) {
    // The lock keeps lines whole when the monitor prints from another thread. Both this and say
    // are declared before ports, so they outlive the runner that calls the monitor.
    std::mutex printing;
    const auto say = [&printing](const std::string& line) {
        std::lock_guard lock(printing);
        std::cout << line << std::endl;
    };
    EmulatorRunner::Monitor monitor;
    if (options.Verbose) {
        monitor = [&say](EmulatorTraffic traffic, std::span<const std::uint8_t> message) {
            say((traffic == EmulatorTraffic::Received ? "in " : "out ") + Hex(message));
        };
    }

    const RtMidi::Api api =
        options.MidiApi == EmulatorOptions::Api::Jack ? RtMidi::UNIX_JACK : RtMidi::LINUX_ALSA;
    std::unique_ptr<EmulatorPorts> ports;
    try {
        ports = std::make_unique<EmulatorPorts>(api, options.Name, options.Faults,
                                                options.AnswerDelay, monitor);
    } catch (const RtMidiError& error) {
        std::cerr << "zq4n-emulator: cannot open the MIDI ports: " << error.getMessage() << '\n';
        return 1;
    }

    std::string error;
    bool loaded = true;
    if (!options.StatePath.empty()) {
        ports->Instrument().Inspect([&](Zq4nEmulator& emulator) {
            loaded = EmulatorStateFile::Load(options.StatePath, emulator, error);
        });
    }
    // A path with no file behind it is accepted, so a first run can begin without one and save to
    // that path at exit.
    if (!loaded && std::filesystem::exists(options.StatePath)) {
        // Never overwrite at exit a file we could not read.
        std::cerr << "zq4n-emulator: " << error << '\n';
        return 2;
    }
    // Comes after the ports are open and the state is loaded, and say flushes, so a script can
    // wait for this line before connecting.
    say("ready");

    const sigset_t signals = StopSignals();
    int received = 0;
    // Either signal ends the wait in the same way; its number is not used.
    sigwait(&signals, &received);

    bool saved = true;
    if (!options.StatePath.empty()) {
        // Saving comes before ports.reset() because the instrument belongs to ports. A failed save
        // is reported after the ports have closed.
        ports->Instrument().Inspect([&](Zq4nEmulator& emulator) {
            saved = EmulatorStateFile::Save(options.StatePath, emulator, error);
        });
    }
    ports.reset();
    if (!saved) {
        std::cerr << "zq4n-emulator: " << error << '\n';
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options =
        sonvirelle::EmulatorOptions::Parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "zq4n-emulator: " << error << '\n' << sonvirelle::EmulatorOptions::Usage;
        // Differs from the codes Run returns, so a caller can tell a bad command line from a
        // failed run.
        return 64;
    }
    if (options->Help) {
        std::cout << sonvirelle::EmulatorOptions::Usage
                  << "A virtual Orvanto Zq4n on MIDI ports of its own; see zq4n-emulator(1).\n";
        return 0;
    }
    // Blocked before any thread starts, so every thread leaves the stop signals to sigwait.
    const sigset_t signals = StopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return Run(*options);
}
