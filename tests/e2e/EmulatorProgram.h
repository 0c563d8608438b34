#pragma once

#include "ChildProcess.h"

#include "PerformanceRecord.h"
#include "Zq4nEmulator.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace sonvirelle::e2e {

using Message = std::vector<std::uint8_t>;

// zq4n-emulator as its own process on JACK. It prints every message it receives and sends, and
// keeps its user banks in a state file: read at its start, written when it is stopped.
class EmulatorProgram {
public:
    // Starts the emulator under a JACK client name; the state file is used as it is (a missing
    // one starts the user banks with the default performance). faults are more options of the
    // program ("--drop-answer", "12").
    EmulatorProgram(const std::filesystem::path& folder, const std::string& name,
                    const std::vector<std::string>& faults = {});

    // The emulator has opened its ports.
    bool Ready();
    // The device name a program opens for both directions.
    std::string Device() const { return Name + ":" + Name; }

    // What it received so far, in order.
    std::vector<Message> Received() const;
    // Its edit buffer and a user bank now: what it received, replayed through the same
    // instrument model (user banks as they were at its start).
    PerformanceRecord EditBuffer() const;
    UserBankMemory ReplayedBank(int userBank) const;

    // Stops it, which writes the state file; the exit code.
    int Stop();
    std::filesystem::path StateFile() const { return State; }
    UserBankMemory StoredBank(int userBank) const;
    static void WriteState(const std::filesystem::path& path, const UserBankMemory& userBank1,
                           const UserBankMemory& userBank2);

    std::string Output() const { return Process.Output(); }

private:
    std::unique_ptr<Zq4nEmulator> Replay() const;

    std::string Name;
    std::filesystem::path State;
    ChildProcess Process;
};

// "F0 43 10 63 ..." <-> bytes.
Message FromHex(const std::string& text);
std::string ToHex(const Message& bytes);

} // namespace sonvirelle::e2e
