#pragma once

#include "MidiBackend.h"

#include <memory>
#include <string>
#include <vector>

namespace sonvirelle {

// The backends the editor's port uses: the operating system's MIDI through RtMidi (the ALSA
// sequencer, or JACK when SONVIRELLE_MIDI_API=jack), then the built-in emulator. A machine
// without any MIDI system gets the emulator alone, without complaint.
std::vector<std::unique_ptr<MidiBackend>>
DefaultMidiBackends(const std::string& clientName = "Sonvirelle");

} // namespace sonvirelle
