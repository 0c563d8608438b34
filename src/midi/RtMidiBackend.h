#pragma once

#include "MidiBackend.h"

#include <rtmidi/RtMidi.h>

#include <memory>
#include <string>

namespace sonvirelle {

class JackCycleClock;

// The operating system's MIDI devices through RtMidi: the ALSA sequencer, or JACK. Every RtMidi
// peculiarity stays in here: SysEx, clock and active sensing are switched on, the callback is
// set before a port opens, and RtMidi's errors and warnings come back as MidiResult texts
// instead of being printed.
class RtMidiBackend : public MidiBackend {
public:
    // Throws RtMidiError, having printed nothing, when the MIDI system cannot be reached at all
    // (no ALSA sequencer, no JACK server).
    // clientName names our client in the MIDI system; JACK wants it unique per process.
    RtMidiBackend(RtMidi::Api api, std::string clientName);
    ~RtMidiBackend() override;

    // The MIDI libraries print their own complaints to the terminal, and RtMidi prints its own
    // before it throws (and leaks when JACK is absent). A machine without a MIDI system is
    // normal for this program, so the system is looked for quietly, with the libraries'
    // messages switched off, before RtMidi is asked to use it.
    static bool MidiSystemReachable(RtMidi::Api api, const std::string& clientName);

    std::string OwnClientName() const override { return ClientName; }
    std::vector<std::string> InputNames() override;
    std::vector<std::string> OutputNames() override;
    MidiOpening<MidiInputConnection> OpenInput(const std::string& name,
                                               MidiInputHandler handler) override;
    MidiOpening<MidiOutputConnection> OpenOutput(const std::string& name) override;
    bool OpensSlowly() const override { return Api == RtMidi::UNIX_JACK; }

private:
    const RtMidi::Api Api;
    const std::string ClientName;
    std::unique_ptr<RtMidiIn> InputLister;
    std::unique_ptr<RtMidiOut> OutputLister;
    std::unique_ptr<JackCycleClock> Clock; // JACK only
};

} // namespace sonvirelle
