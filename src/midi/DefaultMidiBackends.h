#pragma once

#include "MidiBackend.h"

#include <memory>
#include <string>
#include <vector>

namespace sonvirelle {

enum class SystemMidiApi { Alsa, Jack };

// The operating system's MIDI under our client name: the ALSA sequencer through RtMidi, or JACK
// through one client of our own. Nothing, quietly, when that MIDI system is not running.
std::unique_ptr<MidiBackend> OpenSystemMidi(SystemMidiApi api, const std::string& clientName);

// The backends the editor's port uses: the operating system's MIDI (the ALSA sequencer, or JACK
// when SONVIRELLE_MIDI_API=jack), then the built-in emulator. A machine without any MIDI system
// gets the emulator alone, without complaint.
std::vector<std::unique_ptr<MidiBackend>>
DefaultMidiBackends(const std::string& clientName = "Sonvirelle");

} // namespace sonvirelle
