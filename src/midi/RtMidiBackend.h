#pragma once

#include "MidiBackend.h"

#include <rtmidi/RtMidi.h>

#include <memory>
#include <string>

namespace sonvirelle {

// The ALSA sequencer's devices through RtMidi. Every RtMidi peculiarity stays in here: SysEx,
// clock and active sensing are switched on, the callback is set before a port opens, and
// RtMidi's errors and warnings come back as MidiResult texts instead of being printed. RtMidi
// makes a sequencer client per connection; each carries the client name, and its port says
// what it is for.
class RtMidiBackend : public MidiBackend {
public:
    // Throws RtMidiError, having printed nothing, when there is no ALSA sequencer.
    explicit RtMidiBackend(std::string clientName);
    ~RtMidiBackend() override;

    // The MIDI libraries print their own complaints to the terminal, and RtMidi prints its own
    // before it throws (and leaks when JACK is absent). A machine without a MIDI system is
    // normal for this program, so the system is looked for quietly, with the libraries'
    // messages switched off, before RtMidi is asked to use it.
    static bool MidiSystemReachable(RtMidi::Api api, const std::string& clientName);

    std::string OwnClientName() const override { return ClientName; }
    std::vector<std::string> InputNames() override;
    std::vector<std::string> OutputNames() override;
    MidiOpening<MidiInputConnection> OpenInput(const std::string& name, const std::string& ownPort,
                                               MidiInputHandler handler) override;
    MidiOpening<MidiOutputConnection> OpenOutput(const std::string& name,
                                                 const std::string& ownPort) override;

private:
    static constexpr RtMidi::Api Api = RtMidi::LINUX_ALSA;
    const std::string ClientName;
    std::unique_ptr<RtMidiIn> InputLister;
    std::unique_ptr<RtMidiOut> OutputLister;
};

} // namespace sonvirelle
