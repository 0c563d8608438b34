#include "JackMidiBackend.h"

#include "IncomingMessages.h"
#include "JackInputRing.h"
#include "JackSendPacer.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>
#include <semaphore.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace sonvirelle {

namespace {

// What waits for the process callback on one output: a few seconds of anything a musician sends.
constexpr std::size_t OutputRingBytes = 64 * 1024;
// What waits for the reader on one input: many cycles of the most a port takes in one (32 KB),
// so that only a reader kept from running for a long time loses anything.
constexpr std::size_t InputRingBytes = 1024 * 1024;
// "instrument in", then "instrument in 2" ... where several connections are open for one thing.
constexpr int MostPortsOfOneName = 99;

using Length = std::uint32_t; // in front of each message in an output's ring

void SilenceJackLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        jack_set_error_function([](const char*) {});
        jack_set_info_function([](const char*) {});
    });
}

} // namespace

// One open input. The process callback copies what arrives into the ring; the client's reader
// thread joins it into whole messages and hands them to the handler.
struct JackInputPort {
    jack_port_t* Port = nullptr;
    MidiInputHandler Handler;
    JackInputRing Ring{InputRingBytes};
    SplitSysExJoiner Joiner;          // the reader's
    std::uint64_t LossesReported = 0; // the reader's

    // The realtime thread: true when anything arrived.
    bool Receive(void* buffer) {
        const jack_nframes_t count = jack_midi_get_event_count(buffer);
        for (jack_nframes_t index = 0; index < count; ++index) {
            jack_midi_event_t event{};
            if (jack_midi_event_get(&event, buffer, index) == 0) {
                Ring.Write({event.buffer, event.size});
            }
        }
        return count > 0;
    }

    // The reader thread.
    void HandOn() {
        while (const std::optional<JackInputRing::Event> event = Ring.Read()) {
            if (event->AfterLoss) {
                Joiner.EventsLost();
            }
            Joiner.Take(event->Bytes, Handler);
        }
        const std::uint64_t lost = Ring.Lost();
        if (lost != LossesReported) {
            std::fprintf(stderr,
                         "sonvirelle: JACK port \"%s\" dropped %llu incoming events: they came "
                         "faster than the program took them\n",
                         jack_port_short_name(Port),
                         static_cast<unsigned long long>(lost - LossesReported));
            LossesReported = lost;
        }
    }
};

// One open output: messages wait in a ring, written by Send and read by the process callback,
// until the connection carries them.
struct JackOutputPort {
    jack_port_t* Port = nullptr;
    jack_ringbuffer_t* Ring = jack_ringbuffer_create(OutputRingBytes);
    // Set once the connection is made: the first cycle start at which it surely carries.
    jack_nframes_t LiveFrom = 0;
    std::atomic<bool> Connected{false};

    ~JackOutputPort() { jack_ringbuffer_free(Ring); }

    void Drain(void* buffer, jack_nframes_t cycleStart, std::size_t longestEvent) {
        if (!Connected.load(std::memory_order_acquire) ||
            static_cast<std::int32_t>(cycleStart - LiveFrom) < 0) {
            return;
        }
        Length length = 0;
        while (jack_ringbuffer_peek(Ring, reinterpret_cast<char*>(&length), sizeof length) ==
                   sizeof length &&
               jack_ringbuffer_read_space(Ring) >= sizeof length + length) {
            jack_midi_data_t* place = jack_midi_event_reserve(buffer, 0, length);
            if (place == nullptr && length <= longestEvent) {
                return; // the cycle is full: the rest goes in the next one
            }
            jack_ringbuffer_read_advance(Ring, sizeof length);
            if (place != nullptr) {
                jack_ringbuffer_read(Ring, reinterpret_cast<char*>(place), length);
            } else {
                jack_ringbuffer_read_advance(Ring, length); // never fits; Send refuses these
            }
        }
    }
};

// Our one client on the JACK server, shared by every port the program opens there.
class JackMidiClient {
public:
    static std::shared_ptr<JackMidiClient> Open(const std::string& name) {
        SilenceJackLibrary();
        jack_client_t* handle = jack_client_open(name.c_str(), JackNoStartServer, nullptr);
        if (handle == nullptr) {
            return nullptr;
        }
        std::shared_ptr<JackMidiClient> client(new JackMidiClient(handle));
        jack_set_process_callback(handle, &JackMidiClient::Process, client.get());
        jack_on_info_shutdown(handle, &JackMidiClient::Shutdown, client.get());
        if (jack_activate(handle) != 0) {
            return nullptr;
        }
        return client;
    }

    ~JackMidiClient() {
        jack_client_close(Client);
        Stopping.store(true);
        sem_post(&Received);
        Reader.join();
        sem_destroy(&Received);
    }
    JackMidiClient(const JackMidiClient&) = delete;
    JackMidiClient& operator=(const JackMidiClient&) = delete;

    std::string Name() const { return jack_get_client_name(Client); }
    bool ServerGone() const { return Gone.load(); }
    // The longest event a cycle takes (0 until the first cycle with an output has run).
    std::size_t LongestEvent() const { return LongestEventBytes.load(); }

    // Other clients' MIDI ports of one direction, by full name.
    std::vector<std::string> PortsOfOthers(unsigned long direction) const {
        std::vector<std::string> names;
        if (ServerGone()) {
            return names;
        }
        const char** ports = jack_get_ports(Client, nullptr, JACK_DEFAULT_MIDI_TYPE, direction);
        const std::string own = Name() + ":";
        for (const char** port = ports; port != nullptr && *port != nullptr; ++port) {
            if (std::strncmp(*port, own.c_str(), own.size()) != 0) {
                names.emplace_back(*port);
            }
        }
        jack_free(ports);
        return names;
    }

    // A new port of ours named for what it is, numbered where that name is taken.
    jack_port_t* Register(const std::string& name, unsigned long direction) {
        for (int number = 1; number <= MostPortsOfOneName; ++number) {
            const std::string candidate = number == 1 ? name : name + " " + std::to_string(number);
            if (jack_port_by_name(Client, (Name() + ":" + candidate).c_str()) != nullptr) {
                continue;
            }
            if (jack_port_t* port = jack_port_register(Client, candidate.c_str(),
                                                       JACK_DEFAULT_MIDI_TYPE, direction, 0)) {
                return port;
            }
        }
        return nullptr;
    }

    void Unregister(jack_port_t* port) {
        if (!ServerGone()) {
            jack_port_unregister(Client, port);
        }
    }

    MidiResult Connect(const std::string& device, jack_port_t* own, bool deviceSends) {
        if (jack_port_by_name(Client, device.c_str()) == nullptr) {
            return {"The MIDI device \"" + device + "\" is no longer available."};
        }
        const std::string ownName = jack_port_name(own);
        const int result = deviceSends ? jack_connect(Client, device.c_str(), ownName.c_str())
                                       : jack_connect(Client, ownName.c_str(), device.c_str());
        if (result != 0 && result != EEXIST) {
            return {"The MIDI device \"" + device + "\" could not be connected."};
        }
        return {};
    }

    // JACK applies a new connection at the start of a later cycle: what is written before goes
    // nowhere. Two cycle starts after the connection was made, it surely carries.
    jack_nframes_t CycleWhenConnectionCarries() const {
        return jack_frame_time(Client) + jack_get_buffer_size(Client);
    }

    // Until the process callback has handed on everything waiting in the output's ring and one
    // more cycle has passed it to the receivers; never longer than a second, nor once the server
    // has gone.
    void WaitUntilDrained(const JackOutputPort& port) const {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        const auto waiting = [&] {
            return !ServerGone() && std::chrono::steady_clock::now() < giveUp;
        };
        while (port.Connected.load() && jack_ringbuffer_read_space(port.Ring) > 0 && waiting()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const std::uint64_t drainedIn = Cycles.load();
        while (Cycles.load() == drainedIn && waiting()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void Add(JackInputPort& port) {
        Change([&](Ports& ports) { ports.Inputs.push_back(&port); });
    }
    void Add(JackOutputPort& port) {
        Change([&](Ports& ports) { ports.Outputs.push_back(&port); });
    }
    // Once this returns, neither the process callback nor the reader touches the port.
    void Remove(JackInputPort& port) {
        Change([&](Ports& ports) { std::erase(ports.Inputs, &port); });
    }
    void Remove(JackOutputPort& port) {
        Change([&](Ports& ports) { std::erase(ports.Outputs, &port); });
    }

private:
    // The ports the process callback and the reader serve. Lists once published never change:
    // a change publishes new ones.
    struct Ports {
        std::vector<JackInputPort*> Inputs;
        std::vector<JackOutputPort*> Outputs;
    };

    explicit JackMidiClient(jack_client_t* client) : Client(client) {
        Published.store(Current.get());
        sem_init(&Received, 0, 0);
        Reader = std::thread([this] { ReadInputs(); });
    }

    // Publishes changed lists and frees the old ones once nothing can be using them: the reader
    // takes the lists under its lock, and the process callback in a cycle of its own.
    template <typename Edit> void Change(Edit edit) {
        std::lock_guard changing(ChangeMutex);
        auto changed = std::make_unique<Ports>(*Current);
        edit(*changed);
        {
            std::lock_guard reading(ReaderMutex);
            Published.store(changed.get());
        }
        WaitForCycleUnderWay();
        Current = std::move(changed);
    }

    // A cycle under way may still use the lists published before; a cycle that starts later
    // takes the new ones. Once the server has gone, there are no cycles.
    void WaitForCycleUnderWay() const {
        const std::uint64_t cycle = Cycles.load();
        while (InCycle.load() && Cycles.load() == cycle && !ServerGone()) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }

    // The reader thread: hands on what the inputs received, woken after each cycle that
    // brought anything.
    void ReadInputs() {
        while (true) {
            while (sem_wait(&Received) != 0 && errno == EINTR) {
            }
            if (Stopping.load()) {
                return;
            }
            std::lock_guard reading(ReaderMutex);
            for (JackInputPort* input : Published.load()->Inputs) {
                input->HandOn();
            }
        }
    }

    // The realtime thread: it takes no lock, allocates nothing and waits for nobody. What
    // arrives goes into the inputs' rings for the reader; what waits in the outputs' rings goes
    // out.
    static int Process(jack_nframes_t frames, void* self) {
        auto& client = *static_cast<JackMidiClient*>(self);
        client.InCycle.store(true);
        const Ports& ports = *client.Published.load();
        bool received = false;
        for (JackInputPort* input : ports.Inputs) {
            received = input->Receive(jack_port_get_buffer(input->Port, frames)) || received;
        }
        if (received) {
            sem_post(&client.Received);
        }
        const jack_nframes_t cycleStart = jack_last_frame_time(client.Client);
        for (JackOutputPort* output : ports.Outputs) {
            void* buffer = jack_port_get_buffer(output->Port, frames);
            jack_midi_clear_buffer(buffer);
            const std::size_t longest = jack_midi_max_event_size(buffer);
            client.LongestEventBytes.store(longest);
            output->Drain(buffer, cycleStart, longest);
        }
        ++client.Cycles;
        client.InCycle.store(false);
        return 0;
    }

    static void Shutdown(jack_status_t, const char*, void* self) {
        static_cast<JackMidiClient*>(self)->Gone.store(true);
    }

    jack_client_t* const Client;
    std::atomic<bool> Gone{false};
    std::atomic<std::size_t> LongestEventBytes{0};
    std::atomic<std::uint64_t> Cycles{0};
    std::atomic<bool> InCycle{false};

    std::mutex ChangeMutex; // one change of the lists at a time
    std::unique_ptr<Ports> Current = std::make_unique<Ports>();
    std::atomic<const Ports*> Published{nullptr};

    std::mutex ReaderMutex; // held by the reader while it hands on
    sem_t Received{};       // posted by the process callback
    std::atomic<bool> Stopping{false};
    std::thread Reader;
};

namespace {

class JackInputConnection : public MidiInputConnection {
public:
    JackInputConnection(std::shared_ptr<JackMidiClient> client, jack_port_t* port,
                        MidiInputHandler handler)
        : Client(std::move(client)) {
        Port.Port = port;
        Port.Handler = std::move(handler);
        Client->Add(Port);
    }
    ~JackInputConnection() override {
        Client->Remove(Port);
        Client->Unregister(Port.Port);
    }
    JackInputConnection(const JackInputConnection&) = delete;
    JackInputConnection& operator=(const JackInputConnection&) = delete;

    std::uint64_t LostIncoming() const override { return Port.Ring.Lost(); }

private:
    std::shared_ptr<JackMidiClient> Client;
    JackInputPort Port;
};

class JackOutputConnection : public MidiOutputConnection {
public:
    JackOutputConnection(std::shared_ptr<JackMidiClient> client, jack_port_t* port,
                         std::string device)
        : Client(std::move(client)), Device(std::move(device)) {
        Port.Port = port;
        Client->Add(Port);
    }
    // What was sent goes out before the port closes, as a cable would still carry it.
    ~JackOutputConnection() override {
        Client->WaitUntilDrained(Port);
        Client->Remove(Port);
        Client->Unregister(Port.Port);
    }
    JackOutputConnection(const JackOutputConnection&) = delete;
    JackOutputConnection& operator=(const JackOutputConnection&) = delete;

    // Called once the connection is made; what was sent before waits until it carries.
    void Connected(jack_nframes_t carriesFrom) {
        Port.LiveFrom = carriesFrom;
        Port.Connected.store(true, std::memory_order_release);
    }

    MidiResult Send(std::span<const std::uint8_t> message) override {
        if (message.empty()) {
            return {};
        }
        if (Client->ServerGone()) {
            return {"The JACK server has stopped: nothing reaches \"" + Device + "\"."};
        }
        const std::size_t longest = Client->LongestEvent();
        if (longest != 0 && message.size() > longest) {
            return {"A message of " + std::to_string(message.size()) +
                    " bytes is longer than the JACK server passes on (" + std::to_string(longest) +
                    " bytes): it was not sent to \"" + Device + "\"."};
        }
        std::lock_guard lock(SendMutex);
        Pacer.WaitToSend(message.size());
        const auto length = static_cast<Length>(message.size());
        if (jack_ringbuffer_write_space(Port.Ring) < sizeof length + length) {
            return {"The output to \"" + Device + "\" is full: a message was not sent."};
        }
        jack_ringbuffer_write(Port.Ring, reinterpret_cast<const char*>(&length), sizeof length);
        jack_ringbuffer_write(Port.Ring, reinterpret_cast<const char*>(message.data()), length);
        return {};
    }

private:
    std::shared_ptr<JackMidiClient> Client;
    std::string Device;
    JackOutputPort Port;
    std::mutex SendMutex; // one writer at a time into the ring
    JackSendPacer Pacer;
};

MidiResult NoPort(const std::string& ownPort) {
    return {"The JACK server gave no port \"" + ownPort + "\"."};
}

} // namespace

std::unique_ptr<JackMidiBackend> JackMidiBackend::Open(const std::string& clientName) {
    auto client = JackMidiClient::Open(clientName);
    if (!client) {
        return nullptr;
    }
    return std::unique_ptr<JackMidiBackend>(new JackMidiBackend(std::move(client)));
}

JackMidiBackend::JackMidiBackend(std::shared_ptr<JackMidiClient> client)
    : Client(std::move(client)) {}

JackMidiBackend::~JackMidiBackend() = default;

std::string JackMidiBackend::OwnClientName() const {
    return Client->Name();
}

// JACK's sources are its output ports: they are what the program reads from.
std::vector<std::string> JackMidiBackend::InputNames() {
    return Client->PortsOfOthers(JackPortIsOutput);
}

std::vector<std::string> JackMidiBackend::OutputNames() {
    return Client->PortsOfOthers(JackPortIsInput);
}

MidiOpening<MidiInputConnection> JackMidiBackend::OpenInput(const std::string& name,
                                                            const std::string& ownPort,
                                                            MidiInputHandler handler) {
    jack_port_t* port = Client->Register(ownPort, JackPortIsInput);
    if (port == nullptr) {
        return {nullptr, NoPort(ownPort)};
    }
    auto connection = std::make_unique<JackInputConnection>(Client, port, std::move(handler));
    MidiResult result = Client->Connect(name, port, true);
    if (!result.Ok()) {
        return {nullptr, std::move(result)};
    }
    return {std::move(connection), {}};
}

MidiOpening<MidiOutputConnection> JackMidiBackend::OpenOutput(const std::string& name,
                                                              const std::string& ownPort) {
    jack_port_t* port = Client->Register(ownPort, JackPortIsOutput);
    if (port == nullptr) {
        return {nullptr, NoPort(ownPort)};
    }
    auto connection = std::make_unique<JackOutputConnection>(Client, port, name);
    MidiResult result = Client->Connect(name, port, false);
    if (!result.Ok()) {
        return {nullptr, std::move(result)};
    }
    connection->Connected(Client->CycleWhenConnectionCarries());
    return {std::move(connection), {}};
}

} // namespace sonvirelle
