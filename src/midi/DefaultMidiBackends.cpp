#include "DefaultMidiBackends.h"

#include "BuiltInEmulatorBackend.h"
#include "RtMidiBackend.h"

#include <cstdlib>
#include <string_view>

namespace sonvirelle {

namespace {

RtMidi::Api SelectedApi() {
    const char* chosen = std::getenv("SONVIRELLE_MIDI_API");
    return chosen != nullptr && std::string_view(chosen) == "jack" ? RtMidi::UNIX_JACK
                                                                   : RtMidi::LINUX_ALSA;
}

} // namespace

std::vector<std::unique_ptr<MidiBackend>> DefaultMidiBackends(const std::string& clientName) {
    std::vector<std::unique_ptr<MidiBackend>> backends;
    try {
        backends.push_back(std::make_unique<RtMidiBackend>(SelectedApi(), clientName));
    } catch (const RtMidiError&) {
        // No MIDI system on this machine: the built-in emulator is still there.
    }
    backends.push_back(std::make_unique<BuiltInEmulatorBackend>());
    return backends;
}

} // namespace sonvirelle
