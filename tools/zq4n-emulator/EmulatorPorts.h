#pragma once

#include "EmulatorRunner.h"
#include "JackSendPacer.h"

#include <rtmidi/RtMidi.h>

#include <memory>
#include <optional>
#include <string>

namespace sonvirelle {

// The virtual instrument on a virtual input and output port of the ALSA sequencer or of JACK,
// both named after the instrument, for other programs to connect to. Messages from the MIDI
// system's thread are handed to the emulator's own thread at once.
class EmulatorPorts {
public:
    // Throws RtMidiError when the MIDI system cannot be reached or the ports cannot be made.
    EmulatorPorts(RtMidi::Api api, const std::string& name, EmulatorFaults faults,
                  std::chrono::milliseconds answerDelay, EmulatorRunner::Monitor monitor = {});
    ~EmulatorPorts();

    EmulatorRunner& Instrument() { return *Runner; }

private:
    static void Received(double, std::vector<unsigned char>* message, void* self);
    void SendOut(std::span<const std::uint8_t> message); // on the emulator's thread

    std::optional<JackSendPacer> Pacer;
    RtMidiOut Output;
    RtMidiIn Input;
    std::unique_ptr<EmulatorRunner> Runner;
};

} // namespace sonvirelle
