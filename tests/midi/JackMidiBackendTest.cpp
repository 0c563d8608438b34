/*
 * Runs the JACK backend against a real server, with ports the tests open themselves or those of an
 * emulator. One group floods an input from a JACK client and compares what the handler collected;
 * others look at port names, refused and last messages, and a missing server. Data crosses threads
 * on the way, so the collectors are locked and results are polled for. Exchanges that a server
 * overrun can spoil are run as repeatable attempts.
 */
#include "JackMidiBackend.h"
#include "JackTestSupport.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>

namespace sonvirelle {
namespace {

using testing::Bytes;
using testing::JackFixture;
using testing::UniqueName;
using testing::WaitFor;

using Names = std::set<std::string>;

// Every JACK port of a client and of any client whose name merely begins with it (the "-01",
// "-clock" ... a second client of the same program would get), as a patchbay lists them.
Names PortsOfClientsNamed(const std::string& client) {
    jack_client_t* probe =
        jack_client_open(UniqueName("lister").c_str(), JackNoStartServer, nullptr);
    if (probe == nullptr) {
        // A name that no test expects, so the comparison fails and prints the cause.
        return {"no JACK server"};
    }
    Names names;
    // The pattern is a regular expression tied to the start only. Without a colon after the name
    // it also finds "name-01:..." and so shows a second client that should not be there.
    const char** ports = jack_get_ports(probe, ("^" + client).c_str(), nullptr, 0);
    for (const char** port = ports; port != nullptr && *port != nullptr; ++port) {
        names.insert(*port);
    }
    jack_free(ports);
    jack_client_close(probe);
    return names;
}

// A JACK client of the test's own whose output puts out the events it is given as fast as the
// server takes them: as many in each cycle as fit, over and over again where asked to.
class JackEventSource {
public:
    JackEventSource(std::vector<Bytes> events, bool repeat)
        : Events(std::move(events)), Repeat(repeat),
          Client(jack_client_open(UniqueName("source").c_str(), JackNoStartServer, nullptr)) {
        if (Client != nullptr) {
            // Port and callback have to be in place before jack_activate, because from then on the
            // server may call Process, which uses Port unchecked.
            Port = jack_port_register(Client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
            jack_set_process_callback(Client, &JackEventSource::Process, this);
            jack_activate(Client);
        }
    }
    ~JackEventSource() {
        if (Client != nullptr) {
            // Closing the client ends the calls to Process before the events and flags it reads
            // are destroyed.
            jack_client_close(Client);
        }
    }
    JackEventSource(const JackEventSource&) = delete;
    JackEventSource& operator=(const JackEventSource&) = delete;

    std::string PortName() const { return Port != nullptr ? jack_port_name(Port) : "no source"; }
    void Start() { Running.store(true); }
    void Stop() { Running.store(false); }

private:
    static int Process(jack_nframes_t frames, void* self) {
        auto& source = *static_cast<JackEventSource*>(self);
        void* buffer = jack_port_get_buffer(source.Port, frames);
        // An output buffer has to be cleared in each cycle before events are written to it.
        jack_midi_clear_buffer(buffer);
        std::size_t next = source.Next.load();
        // Repeating needs at least one event, as the index is taken modulo their number. Without
        // repeat the source falls silent once next reaches the end of the list.
        while (source.Running.load() && (source.Repeat || next < source.Events.size())) {
            const Bytes& event = source.Events[next % source.Events.size()];
            // All events carry time 0, which JACK accepts because times within a cycle may be
            // equal but not go back. An event that no longer fits leaves next as it is and so
            // comes first in the following cycle.
            if (jack_midi_event_write(buffer, 0, event.data(), event.size()) != 0) {
                break; // the cycle is full
            }
            ++next;
        }
        source.Next.store(next);
        return 0;
    }

    const std::vector<Bytes> Events;
    const bool Repeat;
    jack_client_t* const Client;
    jack_port_t* Port = nullptr;
    // Set by the test's thread and read in the process callback, hence atomic.
    std::atomic<bool> Running{false};
    std::atomic<std::size_t> Next{0};
};

// What an input's handler was given, in order; filled on the backend's thread.
struct HandedOn {
    std::mutex Mutex;
    std::vector<Bytes> Messages;

    MidiInputHandler Handler() {
        // The handler keeps a pointer to this object, so it has to outlive the connection; the
        // tests declare it before they open one.
        return [this](std::span<const std::uint8_t> message) {
            std::lock_guard lock(Mutex);
            Messages.emplace_back(message.begin(), message.end());
        };
    }
    std::vector<Bytes> Copy() {
        std::lock_guard lock(Mutex);
        return Messages;
    }
};

using OneJackClient = JackFixture;

// Thousands of events in each cycle, with a SysEx in parts among them, as a bridge from a cable
// passes a long one on.
TEST_F(OneJackClient, ABurstArrivesCompleteAndInOrderWithASplitSysExJoined) {
    const auto backend = JackMidiBackend::Open(UniqueName("burst"));
    ASSERT_TRUE(backend);
    constexpr int Notes = 20000;
    testing::ExpectExchangeSucceeds([&](int channel) -> std::string {
        std::vector<Bytes> events;
        std::vector<Bytes> expected;
        for (int note = 0; note < Notes; ++note) {
            if (note == Notes / 2) {
                // The clock byte 0xF8 may stand inside a SysEx. It is expected first, because the
                // SysEx is complete only with the part that ends in 0xF7.
                const std::vector<Bytes> parts = {{0xF0, 0x7D, 0x01}, {0xF8}, {0x02}, {0x03, 0xF7}};
                events.insert(events.end(), parts.begin(), parts.end());
                expected.push_back({0xF8});
                expected.push_back({0xF0, 0x7D, 0x01, 0x02, 0x03, 0xF7});
            }
            // The attempt number, from 1, serves as the channel. Note 10000 becomes the data bytes
            // 78 and 16, as 78 * 128 + 16 = 10000; from note 16384 on the values start again at 0,
            // which the comparison by position allows.
            events.push_back({static_cast<std::uint8_t>(0x90 + channel - 1),
                              static_cast<std::uint8_t>(note / 128 % 128),
                              static_cast<std::uint8_t>(note % 128)});
            expected.push_back(events.back());
        }
        JackEventSource source(events, false);
        HandedOn handedOn;
        auto opening = backend->OpenInput(source.PortName(), "burst in", handedOn.Handler());
        if (!opening.Connection) {
            return opening.Result.Error;
        }
        // Started only once the input is connected, or the first events would go nowhere.
        source.Start();
        // The outcome of the wait is not used: after a timeout the checks below say whether events
        // were lost or what arrived.
        WaitFor([&] { return handedOn.Copy().size() >= expected.size(); }, std::chrono::seconds(5));
        if (opening.Connection->LostIncoming() != 0) {
            return std::to_string(opening.Connection->LostIncoming()) + " events lost";
        }
        const std::vector<Bytes> arrived = handedOn.Copy();
        return arrived == expected
                   ? std::string()
                   : "lost, doubled or reordered: " + std::to_string(arrived.size()) +
                         " messages arrived";
    });
}

// The reader stops while a source floods the input with a SysEx in three parts, over and over:
// the process callback goes on, drops what the ring cannot take and counts it, and no message
// is joined from parts on either side of a gap.
TEST_F(OneJackClient, AnInputThatFallsBehindDropsWholeMessagesAndCountsWhatItLost) {
    const auto backend = JackMidiBackend::Open(UniqueName("behind"));
    ASSERT_TRUE(backend);
    // The three parts are filled with different values, so a message joined from the wrong parts,
    // or lacking one, differs from the 1020 bytes of the whole.
    Bytes first(340, 0x11);
    first[0] = 0xF0;
    first[1] = 0x7D;
    Bytes last(340, 0x33);
    last.back() = 0xF7;
    const std::vector<Bytes> parts = {first, Bytes(340, 0x22), last};
    Bytes whole;
    for (const Bytes& part : parts) {
        whole.insert(whole.end(), part.begin(), part.end());
    }
    testing::ExpectExchangeSucceeds([&](int) -> std::string {
        JackEventSource source(parts, true);
        std::atomic<bool> holding{true};
        HandedOn handedOn;
        auto opening = backend->OpenInput(
            source.PortName(), "behind in",
            [&, keep = handedOn.Handler()](std::span<const std::uint8_t> message) {
                // Holding up the handler keeps the reader from taking more events while the
                // process callback goes on filling the ring.
                while (holding.load()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                keep(message);
            });
        if (!opening.Connection) {
            return opening.Result.Error;
        }
        source.Start();
        const bool lost = WaitFor([&] { return opening.Connection->LostIncoming() > 0; },
                                  std::chrono::seconds(10));
        // Released whether or not a loss was seen, before any return, so that the handler is not
        // left looping when the connection closes.
        holding.store(false);
        // The reader now meets the gap with more parts behind it, the moment in which a wrong join
        // could happen.
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the flood goes on
        source.Stop();
        // Time for what is still queued to reach the handler before the copy is taken.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (!lost) {
            return "nothing was lost while the reader stood still";
        }
        const std::vector<Bytes> arrived = handedOn.Copy();
        // How many messages arrive is left open, since losses are intended; each one that does
        // must be whole, and there must be at least one.
        const auto broken = std::count_if(arrived.begin(), arrived.end(),
                                          [&](const Bytes& message) { return message != whole; });
        if (arrived.empty() || broken != 0) {
            return std::to_string(broken) + " of " + std::to_string(arrived.size()) +
                   " messages were not the SysEx sent";
        }
        return {};
    });
}

TEST_F(OneJackClient, CarriesThePortsOwnPortsNamedForWhatTheyAre) {
    StartEmulator();
    Connect(EmulatorDevice());
    // The name is asked of the backend, as a JACK client may be given another than it wanted.
    const std::string client = MidiPort->DeviceSources().front()->OwnClientName();
    EXPECT_EQ(PortsOfClientsNamed(client),
              (Names{client + ":instrument in", client + ":instrument out"}));

    // The device lists offer other programs' ports only, never the editor's own.
    for (const QStringList* devices : {&MidiPort->InDevices(), &MidiPort->OutDevices()}) {
        EXPECT_FALSE(std::any_of(devices->begin(), devices->end(), [&](const QString& device) {
            return device.startsWith(QString::fromStdString(client + ":"));
        })) << devices->join(", ").toStdString();
    }

    // An empty device name closes the input and leaves the output open.
    MidiPort->SetMidiInDevice({});
    EXPECT_EQ(PortsOfClientsNamed(client), (Names{client + ":instrument out"}))
        << "a closed connection takes its port with it";
}

TEST_F(OneJackClient, NumbersPortsOpenedForTheSameUse) {
    StartEmulator();
    const std::string client = UniqueName("searching");
    const auto backend = JackMidiBackend::Open(client);
    ASSERT_TRUE(backend);
    std::vector<std::unique_ptr<MidiInputConnection>> inputs;
    for (int count = 0; count < 3; ++count) {
        auto opening = backend->OpenInput(EmulatorDevice().toStdString(), "search in",
                                          [](std::span<const std::uint8_t>) {});
        ASSERT_TRUE(opening.Connection) << opening.Result.Error;
        // Kept so that all three are open at once; a connection dropped at the end of its round
        // would free its name for the next.
        inputs.push_back(std::move(opening.Connection));
    }
    EXPECT_EQ(PortsOfClientsNamed(client),
              (Names{client + ":search in", client + ":search in 2", client + ":search in 3"}));
}

TEST_F(OneJackClient, RefusesAMessageTooLongForTheServerInsteadOfLosingIt) {
    StartEmulator();
    const auto backend = JackMidiBackend::Open(UniqueName("sender"));
    ASSERT_TRUE(backend);
    // The backend is used directly here and needs the exact port: the emulator listens on its
    // second client, which JACK names with "-01".
    const std::string device = EmulatorName + "-01:" + EmulatorName;
    auto opening = backend->OpenOutput(device, "instrument out");
    ASSERT_TRUE(opening.Connection) << opening.Result.Error;
    // The longest message the server takes is known from its first cycle on.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    // 65536 bytes in proper SysEx framing, so that length is the only ground for refusing them.
    testing::Bytes tooLong(64 * 1024, 0x11);
    tooLong.front() = 0xF0;
    tooLong.back() = 0xF7;
    const MidiResult refused = opening.Connection->Send(tooLong);
    EXPECT_FALSE(refused.Ok());
    EXPECT_NE(refused.Error.find("longer than the JACK server passes on"), std::string::npos)
        << refused.Error;

    const testing::Bytes request = {0xF0, 0x43, 0x20, 0x63, 0x00, 0x00, 0x00, 0xF7};
    EXPECT_TRUE(opening.Connection->Send(request).Ok()) << "the output works on";
    EXPECT_TRUE(WaitFor([&] { return Heard.Count() >= 1; }, std::chrono::seconds(5)));
}

TEST_F(OneJackClient, DeliversWhatWasSentBeforeTheOutputCloses) {
    StartEmulator();
    const auto backend = JackMidiBackend::Open(UniqueName("closing"));
    ASSERT_TRUE(backend);
    testing::ExpectExchangeSucceeds([&](int) -> std::string {
        // Heard goes on growing over the attempts, so each counts from where it began.
        const std::size_t before = Heard.Count();
        auto opening = backend->OpenOutput(EmulatorName + "-01:" + EmulatorName, "instrument out");
        if (!opening.Connection) {
            return opening.Result.Error;
        }
        constexpr std::size_t Sent = 20;
        for (std::size_t message = 0; message < Sent; ++message) {
            opening.Connection->Send(
                testing::Bytes{0xF0, 0x43, 0x10, 0x63, 0x50, 0x00, 0x06, 0x03, 0xF7});
        }
        // The messages may still be queued at this point, so closing has to let them out first.
        opening.Connection.reset(); // at once, as a program ends after its last message
        WaitFor([&] { return Heard.Count() >= before + Sent; }, std::chrono::seconds(3));
        // The wait ends at 20 or more, but only exactly 20 passes, so a doubled message fails too.
        return Heard.Count() == before + Sent
                   ? std::string()
                   : std::to_string(Heard.Count() - before) + " of 20 arrived";
    });
}

TEST(JackMidiBackend, IsNothingWithoutAServer) {
    const char* server = std::getenv("JACK_DEFAULT_SERVER");
    // Copied, because the pointer from getenv may no longer hold the old value after setenv.
    const std::string kept = server != nullptr ? server : "";
    ::setenv("JACK_DEFAULT_SERVER", UniqueName("nobody-runs").c_str(), 1);
    EXPECT_EQ(JackMidiBackend::Open("sonvirelle-alone"), nullptr);
    // The variable is put back for later tests in this process. If it was unset it is removed, not
    // left empty, since the check for a server asks whether it exists at all.
    server != nullptr ? ::setenv("JACK_DEFAULT_SERVER", kept.c_str(), 1)
                      : ::unsetenv("JACK_DEFAULT_SERVER");
}

} // namespace
} // namespace sonvirelle
