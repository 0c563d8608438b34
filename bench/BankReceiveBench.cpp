// A user-bank receive from the virtual instrument against its floor: 128 performances, each seven
// request-and-answer round trips and the pause before the next. The round trips are timed on a
// port of their own to a second built-in emulator; the receive is the window's own, from the
// click on the bank page's button to the window enabled again ("Ready"). With a JACK server
// (JACK_DEFAULT_SERVER) the same follows with the emulator on JACK ports.
//
//   bank_receive_bench [round trips per block, default 200] [receives, default 3]

#include "BenchWindow.h"
#include "DefaultMidiBackends.h"
#include "EmulatorPorts.h"
#include "TPerfBank.h"
#include "TVurxMidiPort.h"

#include <array>
#include <cstdlib>
#include <optional>
#include <unistd.h>

namespace {

using namespace sonvirelle;
using namespace sonvirelle::bench;

constexpr int Performances = 128;
constexpr int BlocksPerPerformance = 7;

using BackendMaker = std::function<std::vector<std::unique_ptr<MidiBackend>>()>;

// Where the virtual instrument is reached: its device name and the backends that offer it.
struct Route {
    const char* Title;
    std::string Device;
    BackendMaker MakeBackends;
};

// Mean round trip of each block's request and answer through the port, in ms.
std::array<double, BlocksPerPerformance> MeasureRoundTrips(const Route& route, int perBlock) {
    TVurxMidiPort port(route.MakeBackends());
    port.SetMidiOutDevice(QString::fromStdString(route.Device));
    port.SetMidiInDevice(QString::fromStdString(route.Device));
    BankWorkspace workspace;
    TPerfBank bank(&port, workspace);
    int answers = 0;
    port.OnMidiReceive = [&](TVurxMidiPort& sender, const TMidiMsg& message) {
        if (message.Kind == static_cast<std::uint8_t>(TMidiInFType::ftSysEx)) {
            sender.ReleaseSysEx({});
            ++answers;
        }
    };
    // A new connection may take a cycle of the MIDI system to carry messages: the first answer
    // is waited for, and asked for again, before anything is timed.
    for (int attempt = 0; attempt < 10 && answers == 0; ++attempt) {
        bank.RequestBlock(true, 0, 0, 1);
        WaitUntil([&] { return answers > 0; }, 500);
    }
    WaitUntil([] { return false; }, 200); // late answers to the repeated requests
    std::array<double, BlocksPerPerformance> means{};
    for (int block = 0; block < BlocksPerPerformance; ++block) {
        QElapsedTimer clock;
        clock.start();
        for (int trip = 0; trip < perBlock; ++trip) {
            const int before = answers;
            bank.RequestBlock(true, block, trip % Performances, 1);
            if (!WaitUntil([&] { return answers > before; }, 2000)) {
                std::fprintf(stderr, "no answer to a request for block %d\n", block);
                std::exit(1);
            }
        }
        means[static_cast<std::size_t>(block)] = Milliseconds(clock) / perBlock;
    }
    return means;
}

// Prints the round trips, the floor and each receive against it; false when a receive failed.
bool MeasureRoute(const Route& route, int perBlock, int receives) {
    std::printf("%s\n", route.Title);
    const auto trips = MeasureRoundTrips(route, perBlock);
    double performanceTrips = 0;
    std::printf("round trip per block (ms):");
    for (double trip : trips) {
        std::printf(" %.3f", trip);
        performanceTrips += trip;
    }
    const double pause = TransferPause(Preferences{});
    const double floor = Performances * (performanceTrips + pause);
    std::printf("\nseven round trips: %.3f ms; floor 128 x (%.3f + %.0f ms) = %.1f ms\n",
                performanceTrips, performanceTrips, pause, floor);

    ScratchEnvironment::UseDevice(route.Device.c_str());
    BenchWindow window(route.MakeBackends);
    window.Click("BtnPageBank");
    for (int receive = 1; receive <= receives; ++receive) {
        QElapsedTimer clock;
        clock.start();
        window.Click("BtnBEBankRecvUsr1");
        if (!WaitUntil([&] { return window->isEnabled(); }, 120000)) {
            std::printf("receive %d did not end\n", receive);
            return false;
        }
        const double took = Milliseconds(clock);
        std::printf("receive %d: %.1f ms = %.4f x floor (%+.2f %%)\n", receive, took, took / floor,
                    (took / floor - 1) * 100);
        WaitUntil([&] { return !window->ReceivingUserBank(); }, 5000);
    }
    return window.Prompts.Shown == 0;
}

bool MeasureJack(int perBlock, int receives) {
    if (std::getenv("JACK_DEFAULT_SERVER") == nullptr) {
        std::printf("emulator over JACK: skipped, no JACK_DEFAULT_SERVER\n");
        return true;
    }
    ::setenv("SONVIRELLE_MIDI_API", "jack", 1);
    const std::string name = "zq4n-receive-bench-" + std::to_string(::getpid());
    try {
        EmulatorPorts emulator(RtMidi::UNIX_JACK, name, {}, std::chrono::milliseconds(0));
        const std::string client = "sonvirelle-receive-bench-" + std::to_string(::getpid());
        return MeasureRoute({"emulator over JACK", name + ":" + name,
                             [client] { return DefaultMidiBackends(client); }},
                            perBlock, receives);
    } catch (const RtMidiError& error) {
        std::printf("emulator over JACK: skipped, %s\n", error.getMessage().c_str());
        return true;
    }
}

} // namespace

int main(int argc, char** argv) {
    ScratchEnvironment scratch;
    QApplication application(argc, argv);
    const int perBlock = argc > 1 ? std::atoi(argv[1]) : 200;
    const int receives = argc > 2 ? std::atoi(argv[2]) : 3;
    const bool builtIn = MeasureRoute(
        {"built-in emulator", BuiltInEmulatorName, BuiltInEmulatorOnly}, perBlock, receives);
    const bool jack = MeasureJack(perBlock, receives);
    return builtIn && jack ? 0 : 1;
}
