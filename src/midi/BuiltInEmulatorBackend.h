#pragma once

#include "EmulatorRunner.h"
#include "MidiBackend.h"

#include <chrono>
#include <mutex>

namespace sonvirelle {

inline constexpr const char* BuiltInEmulatorName = "Zq4n Emulator (built-in)";

// The virtual instrument as one input and one output device, so the editor can be used and
// tried without the hardware. Its answers arrive on the emulator's own thread, just as a real
// device's arrive on the MIDI system's thread. Connections must be closed before the backend
// is destroyed.
class BuiltInEmulatorBackend : public MidiBackend {
public:
    explicit BuiltInEmulatorBackend(EmulatorFaults faults = {},
                                    std::chrono::milliseconds answerDelay = {},
                                    EmulatorRunner::Monitor monitor = {});

    bool BuiltIn() const override { return true; }
    std::vector<std::string> InputNames() override { return {BuiltInEmulatorName}; }
    std::vector<std::string> OutputNames() override { return {BuiltInEmulatorName}; }
    MidiOpening<MidiInputConnection> OpenInput(const std::string& name, const std::string& ownPort,
                                               MidiInputHandler handler) override;
    MidiOpening<MidiOutputConnection> OpenOutput(const std::string& name,
                                                 const std::string& ownPort) override;

    // The instrument itself: to look at its memory, or to make it send a message by itself.
    EmulatorRunner& Instrument() { return Runner; }

private:
    class InputConnection;
    class OutputConnection;

    void Deliver(std::span<const std::uint8_t> message);

    std::mutex HandlerMutex; // guards Handler; held while it runs, so closing waits for it
    MidiInputHandler Handler;
    EmulatorRunner Runner; // last: its thread stops before the handler goes
};

} // namespace sonvirelle
