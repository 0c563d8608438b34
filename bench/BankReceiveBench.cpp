// A user-bank receive from the virtual instrument against its floor: 128 performances, each seven
// request-and-answer round trips and the pause before the next. The round trips are timed on a
// port of their own to a second built-in emulator; the receive is the window's own, from the
// click on the bank page's button to the window enabled again ("Ready").
//
//   bank_receive_bench [round trips per block, default 200] [receives, default 3]

#include "BenchWindow.h"
#include "TPerfBank.h"
#include "TVurxMidiPort.h"

#include <array>
#include <cstdlib>

namespace {

using namespace sonvirelle;
using namespace sonvirelle::bench;

constexpr int Performances = 128;
constexpr int BlocksPerPerformance = 7;

// Mean round trip of each block's request and answer through the port, in ms.
std::array<double, BlocksPerPerformance> MeasureRoundTrips(int perBlock) {
    TVurxMidiPort port(BuiltInEmulatorOnly());
    port.SetMidiOutDevice(QString::fromLatin1(BuiltInEmulatorName));
    port.SetMidiInDevice(QString::fromLatin1(BuiltInEmulatorName));
    BankWorkspace workspace;
    TPerfBank bank(&port, workspace);
    int answers = 0;
    port.OnMidiReceive = [&](TVurxMidiPort& sender, const TMidiMsg& message) {
        if (message.Kind == static_cast<std::uint8_t>(TMidiInFType::ftSysEx)) {
            sender.ReleaseSysEx({});
            ++answers;
        }
    };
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

} // namespace

int main(int argc, char** argv) {
    ScratchEnvironment scratch;
    QApplication application(argc, argv);
    ScratchEnvironment::UseDevice(BuiltInEmulatorName);
    const int perBlock = argc > 1 ? std::atoi(argv[1]) : 200;
    const int receives = argc > 2 ? std::atoi(argv[2]) : 3;

    const auto trips = MeasureRoundTrips(perBlock);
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

    BenchWindow window;
    window.Click("BtnPageBank");
    for (int receive = 1; receive <= receives; ++receive) {
        QElapsedTimer clock;
        clock.start();
        window.Click("BtnBEBankRecvUsr1");
        if (!WaitUntil([&] { return window->isEnabled(); }, 120000)) {
            std::printf("receive %d did not end\n", receive);
            return 1;
        }
        const double took = Milliseconds(clock);
        std::printf("receive %d: %.1f ms = %.4f x floor (%+.2f %%)\n", receive, took, took / floor,
                    (took / floor - 1) * 100);
        WaitUntil([&] { return !window->ReceivingUserBank(); }, 5000);
    }
    return window.Prompts.Shown == 0 ? 0 : 1;
}
