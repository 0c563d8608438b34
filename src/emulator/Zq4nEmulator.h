#pragma once

// The virtual instrument: a model of the synthesizer's memory and of the part of its MIDI
// protocol the editor relies on, in plain C++ with no MIDI system. The zq4n-emulator program
// runs it on virtual ALSA or JACK ports; the editor's MIDI port runs it in-process as the
// built-in emulator device, so every feature can be tried without the hardware.

#include "PerformanceRecord.h"
#include "SysExFrames.h"
#include "SystemBlock.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace sonvirelle {

// Faults a test can inject into the answers. Dump requests are counted from 1 over the
// emulator's lifetime; 0 disables a fault.
struct EmulatorFaults {
    int DropAnswer = 0;  // the Nth dump request is ignored
    int WrongLength = 0; // the Nth dump request is answered with one data byte too few
    // The Nth dump request is answered with its first data byte changed after the check byte
    // was made, as a bad cable would.
    int GarbleAnswer = 0;
};

inline constexpr int UserBankCount = 2;
using UserBankMemory = std::array<PerformanceRecord, BankSize>;

class Zq4nEmulator {
public:
    // Edit buffer and both user banks hold InitPerf, the system block its reset values.
    explicit Zq4nEmulator(EmulatorFaults faults = {});

    // Acts on one complete incoming message. Parameter changes and bulk dumps change the memory;
    // a dump request gives the bulk dump that answers it. Anything else is ignored.
    std::optional<std::vector<std::uint8_t>> Receive(std::span<const std::uint8_t> message);

    const PerformanceRecord& EditBuffer() const { return Edit; }
    const SystemBlock& System() const { return SystemSettings; }
    // userBank 1 or 2.
    const UserBankMemory& UserBank(int userBank) const { return *UserBanks[BankIndex(userBank)]; }
    UserBankMemory& UserBank(int userBank) { return *UserBanks[BankIndex(userBank)]; }

    int DumpRequestsSeen() const { return DumpRequests; }

private:
    // One region of memory a block address stands for.
    struct MemoryBlock {
        std::uint8_t* bytes;
        int size;       // bytes it holds
        int answerSize; // data bytes of the bulk dump that answers a request for it
    };

    static std::size_t BankIndex(int userBank) { return userBank == 2 ? 1 : 0; }
    std::optional<MemoryBlock> FindBlock(SysExAddress address);
    std::optional<std::span<std::uint8_t>> FindParameter(SysExAddress address, std::size_t count);

    void ApplyParameterChange(std::span<const std::uint8_t> message);
    void ApplyBulkDump(std::span<const std::uint8_t> message);
    std::optional<std::vector<std::uint8_t>>
    AnswerDumpRequest(std::span<const std::uint8_t> message);

    EmulatorFaults Faults;
    int DumpRequests = 0;
    PerformanceRecord Edit;
    SystemBlock SystemSettings;
    std::array<std::unique_ptr<UserBankMemory>, UserBankCount> UserBanks;
};

} // namespace sonvirelle
