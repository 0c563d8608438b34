#pragma once

#include "BankTransfer.h"
#include "MidiBackend.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sonvirelle::cli {

// Where the instrument is: the MIDI system and the two ports by the names "ports" lists, or the
// built-in emulator.
struct MidiChoice {
    std::string api = "alsa";
    std::string in;
    std::string out;
    bool emulator = false;
};

// A port of names by its name: the exact name, else the first that differs in letter case only,
// else in JACK's client number only.
std::optional<std::string> FindPort(const std::vector<std::string>& names,
                                    const std::string& wanted);

// The devices of the chosen MIDI system; nothing, with the reason, when it cannot be reached.
std::unique_ptr<MidiBackend> OpenMidiSystem(const MidiChoice& choice, std::string& problem);

// The transfer's waits for a program without an event loop: MidiConnection::Run sleeps until
// the deadline or the next message, whichever comes first.
class LoopClock : public TransferClock {
public:
    using Clock = std::chrono::steady_clock;

    void Arm(int ms, std::function<void()> due) override;
    void Cancel() override;
    std::optional<Clock::time_point> Deadline() const { return Due; }
    void Fire();

private:
    std::optional<Clock::time_point> Due;
    std::function<void()> Callback;
};

// The instrument's two ports, opened by name, as the link a transfer sends through. Incoming
// SysEx waits in a queue until Run hands it to the transfer.
class MidiConnection : public MidiLink {
public:
    // Nothing, with the reason, when a port is not there or cannot be opened.
    static std::unique_ptr<MidiConnection> Open(const MidiChoice& choice, std::string& problem);

    void SendLongMsg(std::span<const std::uint8_t> message) override;
    void ReleaseSysEx(std::span<std::uint8_t> dest) override;

    // Why slot cannot be sent: the output refused a message, or the instrument's port has left
    // the MIDI system (a message to a port that is gone vanishes without an error). Empty when
    // it can.
    std::string SendProblem(int slot);
    // The instrument's output port as the MIDI system names it.
    const std::string& OutputName() const { return OutName; }

    // Runs the transfer until it ends.
    void Run(BankTransfer& transfer, LoopClock& clock);

private:
    MidiConnection() = default;
    void Arrived(std::span<const std::uint8_t> message);

    std::unique_ptr<MidiBackend> System;
    std::unique_ptr<MidiInputConnection> Input;
    std::unique_ptr<MidiOutputConnection> Output;
    std::string OutName;
    std::string FailedSend;

    std::mutex QueueMutex; // guards Queue; the input handler runs on the MIDI system's thread
    std::condition_variable QueueChanged;
    std::deque<std::vector<std::uint8_t>> Queue;
    std::vector<std::uint8_t> Current; // the SysEx being handed to the transfer
};

} // namespace sonvirelle::cli
