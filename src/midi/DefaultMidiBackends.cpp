/*
 * Puts together the list of MIDI backends: the system's, if it can be opened, followed by the
 * built-in emulator, so the list is never empty.
 */
#include "DefaultMidiBackends.h"

#include "BuiltInEmulatorBackend.h"
#include "JackMidiBackend.h"
#include "RtMidiBackend.h"

#include <cstdlib>
#include <string_view>

namespace sonvirelle {

namespace {

// Only the exact text "jack" selects JACK; an unset variable or another spelling, such as "JACK",
// gives ALSA.
SystemMidiApi SelectedApi() {
    const char* chosen = std::getenv("SONVIRELLE_MIDI_API");
    return chosen != nullptr && std::string_view(chosen) == "jack" ? SystemMidiApi::Jack
                                                                   : SystemMidiApi::Alsa;
}

} // namespace

std::unique_ptr<MidiBackend> OpenSystemMidi(SystemMidiApi api, const std::string& clientName) {
    if (api == SystemMidiApi::Jack) {
        return JackMidiBackend::Open(clientName);
    }
    try {
        return std::make_unique<RtMidiBackend>(clientName);
    } catch (const RtMidiError&) {
        // RtMidi reports failure by throwing; a null pointer lets the caller go on without system
        // MIDI.
        return nullptr;
    }
}

std::vector<std::unique_ptr<MidiBackend>> DefaultMidiBackends(const std::string& clientName) {
    std::vector<std::unique_ptr<MidiBackend>> backends;
    if (auto system = OpenSystemMidi(SelectedApi(), clientName)) {
        backends.push_back(std::move(system));
    }
    backends.push_back(std::make_unique<BuiltInEmulatorBackend>());
    return backends;
}

} // namespace sonvirelle
