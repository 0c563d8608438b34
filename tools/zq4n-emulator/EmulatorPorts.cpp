/*
 * Joins a virtual input and output port to an EmulatorRunner. Incoming messages are copied and
 * given to the runner, and what it sends goes out through SendOut. Setup and teardown are ordered
 * around the runner's lifetime, as both directions depend on it.
 */
#include "EmulatorPorts.h"

#include "RtMidiBackend.h"

namespace sonvirelle {

namespace {

void Quiet(RtMidiError::Type, const std::string&, void*) {}

// Returns the api unchanged so that the check can sit in the first RtMidi initialiser, ahead of
// both clients.
RtMidi::Api Reachable(RtMidi::Api api, const std::string& name) {
    if (!RtMidiBackend::MidiSystemReachable(api, name)) {
        throw RtMidiError(api == RtMidi::UNIX_JACK ? "no JACK server is running"
                                                   : "there is no ALSA sequencer",
                          RtMidiError::NO_DEVICES_FOUND);
    }
    return api;
}

} // namespace

// The output is opened first so that, on JACK, the instrument's sending port carries the plain
// client name; JACK numbers the second client with the same name.
EmulatorPorts::EmulatorPorts(RtMidi::Api api, const std::string& name, EmulatorFaults faults,
                             std::chrono::milliseconds answerDelay, EmulatorRunner::Monitor monitor)
    : Output(Reachable(api, name), name), Input(api, name) {
    if (api == RtMidi::UNIX_JACK) {
        Pacer.emplace();
    }
    Output.setErrorCallback(&Quiet);
    Input.setErrorCallback(&Quiet);
    Output.openVirtualPort(name);
    // Must exist before the callback is set, because Received uses Runner directly.
    Runner = std::make_unique<EmulatorRunner>(
        faults, answerDelay, [this](std::span<const std::uint8_t> message) { SendOut(message); },
        std::move(monitor));
    // RtMidi drops SysEx by default; the false lets it in, while timing and active sensing stay
    // filtered.
    Input.ignoreTypes(false, true, true);
    Input.setCallback(&EmulatorPorts::Received, this);
    Input.openVirtualPort(name);
}

EmulatorPorts::~EmulatorPorts() {
    // Input stops first so that nothing new arrives, and Output closes last because the runner may
    // send until it is gone.
    Input.closePort();
    Input.cancelCallback();
    Runner.reset();
    Output.closePort();
}

void EmulatorPorts::SendOut(std::span<const std::uint8_t> message) {
    // Pacer is filled only for JACK; on ALSA the message is sent without waiting.
    if (Pacer) {
        Pacer->WaitToSend(message.size());
    }
    Output.sendMessage(message.data(), message.size());
}

void EmulatorPorts::Received(double, std::vector<unsigned char>* message, void* self) {
    if (message != nullptr && !message->empty()) {
        static_cast<EmulatorPorts*>(self)->Runner->Receive(
            std::vector<std::uint8_t>(message->begin(), message->end()));
    }
}

} // namespace sonvirelle
