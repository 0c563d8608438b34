/*
 * Offers the ALSA sequencer's devices through the MidiBackend interface. The constructor probes
 * for the sequencer, then makes two RtMidi objects that serve only to list names. Each opened
 * connection has an RtMidi object of its own: OpenConnection constructs it, which installs the
 * error collector and, for input, the callback, and then opens the port by name through OpenPort.
 * Whether RtMidi throws or reports through its callback, a failed opening or sending comes back as
 * a MidiResult text.
 */
#include "RtMidiBackend.h"

#include "IncomingMessages.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>

#include <mutex>
#include <optional>
#include <utility>

namespace sonvirelle {

namespace {

// RtMidi reports warnings (and some errors) through a callback instead of throwing; this keeps
// the last one so the caller can return it, and keeps them off the terminal.
class ErrorCollector {
public:
    // RtMidi keeps this object's address, so the collector must stay where it is and outlive midi.
    void Install(RtMidi& midi) { midi.setErrorCallback(&ErrorCollector::Collect, this); }

    void Clear() {
        std::lock_guard lock(Mutex);
        Text.clear();
    }
    // Reads and empties the text under one lock, so a report is handed out once and none can slip
    // in between the two steps.
    std::string Take() {
        std::lock_guard lock(Mutex);
        return std::exchange(Text, {});
    }

private:
    // Static because RtMidi takes a plain function pointer; self brings the collector back. A
    // newer text replaces the older one.
    static void Collect(RtMidiError::Type, const std::string& text, void* self) {
        auto* collector = static_cast<ErrorCollector*>(self);
        std::lock_guard lock(collector->Mutex);
        collector->Text = text;
    }

    std::mutex Mutex;
    std::string Text;
};

void SilenceAlsaLibrary(const char*, int, const char*, int, const char*, ...) {}

} // namespace

bool RtMidiBackend::MidiSystemReachable(RtMidi::Api api, const std::string& clientName) {
    static std::once_flag once;
    // These handlers apply to the whole process, so they are set once, before the first library
    // call below that could print.
    std::call_once(once, [] {
        jack_set_error_function([](const char*) {});
        jack_set_info_function([](const char*) {});
        snd_lib_error_set_handler(&SilenceAlsaLibrary);
    });
    if (api == RtMidi::UNIX_JACK) {
        // JackNoStartServer keeps the question from changing the answer: without it, JACK could
        // start a server just because it was asked for one.
        jack_client_t* probe =
            jack_client_open((clientName + "-probe").c_str(), JackNoStartServer, nullptr);
        if (probe != nullptr) {
            jack_client_close(probe);
        }
        return probe != nullptr;
    }
    snd_seq_t* sequencer = nullptr;
    // Opening succeeds only if the sequencer is there. The handle serves no other purpose and is
    // closed straight away.
    if (snd_seq_open(&sequencer, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0) {
        return false;
    }
    snd_seq_close(sequencer);
    return true;
}

namespace {

template <typename RtMidiType> std::vector<std::string> PortNames(RtMidiType& midi) {
    std::vector<std::string> names;
    try {
        const unsigned count = midi.getPortCount();
        for (unsigned port = 0; port < count; ++port) {
            names.push_back(midi.getPortName(port));
        }
    } catch (const RtMidiError&) {
        // A vanished or unreachable MIDI system lists no devices.
        names.clear();
    }
    return names;
}

// Looks the name up in a fresh list, since port numbers can shift when devices come and go. The
// comparison is exact, and of two ports with equal names the first is taken.
template <typename RtMidiType>
std::optional<unsigned> PortNumber(RtMidiType& midi, const std::string& name) {
    const auto names = PortNames(midi);
    for (unsigned port = 0; port < names.size(); ++port) {
        if (names[port] == name) {
            return port;
        }
    }
    return std::nullopt;
}

template <typename RtMidiType>
MidiResult OpenPort(RtMidiType& midi, ErrorCollector& errors, const std::string& name,
                    const std::string& ourPortName) {
    const auto number = PortNumber(midi, name);
    if (!number) {
        return {"The MIDI device \"" + name + "\" is no longer available."};
    }
    // Drops what earlier calls left behind, so that the text taken below belongs to this opening.
    errors.Clear();
    try {
        midi.openPort(*number, ourPortName);
    } catch (const RtMidiError& error) {
        return {error.getMessage()};
    }
    std::string warning = errors.Take();
    // The port's state decides, not the text: a port that opened with a warning counts as a
    // success and the warning is dropped. A port that stayed closed returns the warning, or a
    // message of our own when there is none.
    if (!midi.isPortOpen()) {
        return {warning.empty() ? "The MIDI device \"" + name + "\" could not be opened."
                                : warning};
    }
    return {};
}

class RtMidiInputConnection : public MidiInputConnection {
public:
    RtMidiInputConnection(RtMidi::Api api, const std::string& clientName, MidiInputHandler handler)
        : Handler(std::move(handler)), Input(api, clientName) {
        Errors.Install(Input);
        // The three flags stand for SysEx, timing and active sensing. RtMidi ignores all three
        // unless told otherwise.
        Input.ignoreTypes(false, false, false);
        // Set before Open is called, so the first message already finds its handler. RtMidi holds
        // this pointer, so the object must not move; OpenConnection keeps it on the heap.
        Input.setCallback(&RtMidiInputConnection::Received, this);
    }
    ~RtMidiInputConnection() override {
        Input.closePort();
        Input.cancelCallback();
    }

    MidiResult Open(const std::string& name, const std::string& ownPort) {
        return OpenPort(Input, Errors, name, ownPort);
    }

private:
    static void Received(double, std::vector<unsigned char>* message, void* self) {
        // The check must come first, because front() on an empty vector is undefined.
        if (message == nullptr || message->empty()) {
            return;
        }
        const MidiInputHandler& handler = static_cast<RtMidiInputConnection*>(self)->Handler;
        // Whole messages as the MIDI system delivers them go straight on; what RtMidi joined to
        // a SysEx is taken apart first.
        if (message->front() == 0xF0) {
            SplitIncomingMessages(*message, handler);
        } else {
            handler(*message);
        }
    }

    // The order of these members matters. They are destroyed from last to first, so Input goes
    // while the Handler and Errors it points to still exist.
    MidiInputHandler Handler;
    ErrorCollector Errors;
    RtMidiIn Input;
};

class RtMidiOutputConnection : public MidiOutputConnection {
public:
    RtMidiOutputConnection(RtMidi::Api api, const std::string& clientName)
        : Output(api, clientName) {
        Errors.Install(Output);
    }
    ~RtMidiOutputConnection() override { Output.closePort(); }

    MidiResult Open(const std::string& name, const std::string& ownPort) {
        return OpenPort(Output, Errors, name, ownPort);
    }

    // Unlike OpenPort, this treats a mere warning as a failure: whatever text was collected during
    // the call makes the result not Ok.
    MidiResult Send(std::span<const std::uint8_t> message) override {
        Errors.Clear();
        try {
            Output.sendMessage(message.data(), message.size());
        } catch (const RtMidiError& error) {
            return {error.getMessage()};
        }
        return {Errors.Take()};
    }

private:
    ErrorCollector Errors;
    RtMidiOut Output;
};

// Builds a Connection from the trailing arguments and opens it. The constructor can throw and Open
// can return an error; both end as an empty Connection with the reason. After a failed Open the
// object is destroyed on return, which closes its port.
template <typename Base, typename Connection, typename... Arguments>
MidiOpening<Base> OpenConnection(const std::string& name, const std::string& ownPort,
                                 Arguments&&... arguments) {
    try {
        auto connection = std::make_unique<Connection>(std::forward<Arguments>(arguments)...);
        MidiResult result = connection->Open(name, ownPort);
        if (!result.Ok()) {
            return {nullptr, std::move(result)};
        }
        return {std::move(connection), {}};
    } catch (const RtMidiError& error) {
        return {nullptr, {error.getMessage()}};
    }
}

} // namespace

RtMidiBackend::RtMidiBackend(std::string clientName) : ClientName(std::move(clientName)) {
    // Must precede the two listers, whose construction is what would make RtMidi complain on the
    // terminal.
    if (!MidiSystemReachable(Api, ClientName)) {
        throw RtMidiError("No MIDI system is running.", RtMidiError::NO_DEVICES_FOUND);
    }
    InputLister = std::make_unique<RtMidiIn>(Api, ClientName);
    OutputLister = std::make_unique<RtMidiOut>(Api, ClientName);
    // Listing has no way to return an error text, so reports are discarded here; PortNames turns
    // an exception into an empty list.
    InputLister->setErrorCallback([](RtMidiError::Type, const std::string&, void*) {});
    OutputLister->setErrorCallback([](RtMidiError::Type, const std::string&, void*) {});
}

RtMidiBackend::~RtMidiBackend() = default;

std::vector<std::string> RtMidiBackend::InputNames() {
    return PortNames(*InputLister);
}

std::vector<std::string> RtMidiBackend::OutputNames() {
    return PortNames(*OutputLister);
}

MidiOpening<MidiInputConnection> RtMidiBackend::OpenInput(const std::string& name,
                                                          const std::string& ownPort,
                                                          MidiInputHandler handler) {
    return OpenConnection<MidiInputConnection, RtMidiInputConnection>(
        name, ownPort, Api, ClientName, std::move(handler));
}

MidiOpening<MidiOutputConnection> RtMidiBackend::OpenOutput(const std::string& name,
                                                            const std::string& ownPort) {
    return OpenConnection<MidiOutputConnection, RtMidiOutputConnection>(name, ownPort, Api,
                                                                        ClientName);
}

} // namespace sonvirelle
