#include "JackMidiBackend.h"
#include "JackTestSupport.h"

#include <jack/jack.h>

#include <algorithm>
#include <set>
#include <thread>

namespace sonvirelle {
namespace {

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
        return {"no JACK server"};
    }
    Names names;
    const char** ports = jack_get_ports(probe, ("^" + client).c_str(), nullptr, 0);
    for (const char** port = ports; port != nullptr && *port != nullptr; ++port) {
        names.insert(*port);
    }
    jack_free(ports);
    jack_client_close(probe);
    return names;
}

using OneJackClient = JackFixture;

TEST_F(OneJackClient, CarriesThePortsOwnPortsNamedForWhatTheyAre) {
    StartEmulator();
    Connect(EmulatorDevice());
    const std::string client = MidiPort->DeviceSources().front()->OwnClientName();
    EXPECT_EQ(PortsOfClientsNamed(client),
              (Names{client + ":instrument in", client + ":instrument out"}));

    // The device lists offer other programs' ports only, never the editor's own.
    for (const QStringList* devices : {&MidiPort->InDevices(), &MidiPort->OutDevices()}) {
        EXPECT_FALSE(std::any_of(devices->begin(), devices->end(), [&](const QString& device) {
            return device.startsWith(QString::fromStdString(client + ":"));
        })) << devices->join(", ").toStdString();
    }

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
        inputs.push_back(std::move(opening.Connection));
    }
    EXPECT_EQ(PortsOfClientsNamed(client),
              (Names{client + ":search in", client + ":search in 2", client + ":search in 3"}));
}

TEST_F(OneJackClient, RefusesAMessageTooLongForTheServerInsteadOfLosingIt) {
    StartEmulator();
    const auto backend = JackMidiBackend::Open(UniqueName("sender"));
    ASSERT_TRUE(backend);
    const std::string device = EmulatorName + "-01:" + EmulatorName;
    auto opening = backend->OpenOutput(device, "instrument out");
    ASSERT_TRUE(opening.Connection) << opening.Result.Error;
    // The longest message the server takes is known from its first cycle on.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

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
        opening.Connection.reset(); // at once, as a program ends after its last message
        WaitFor([&] { return Heard.Count() >= before + Sent; }, std::chrono::seconds(3));
        return Heard.Count() == before + Sent
                   ? std::string()
                   : std::to_string(Heard.Count() - before) + " of 20 arrived";
    });
}

TEST(JackMidiBackend, IsNothingWithoutAServer) {
    const char* server = std::getenv("JACK_DEFAULT_SERVER");
    const std::string kept = server != nullptr ? server : "";
    ::setenv("JACK_DEFAULT_SERVER", UniqueName("nobody-runs").c_str(), 1);
    EXPECT_EQ(JackMidiBackend::Open("sonvirelle-alone"), nullptr);
    server != nullptr ? ::setenv("JACK_DEFAULT_SERVER", kept.c_str(), 1)
                      : ::unsetenv("JACK_DEFAULT_SERVER");
}

} // namespace
} // namespace sonvirelle
