// Bank transfers with the options a new user has (two retries, backup before a send, read-back
// after it), in the window against the built-in emulator: a receive that loses one answer
// against a clean receive plus one answer time-out, and a send of the three slots changed since
// a receive against a send of the whole bank.
//
//   bank_transfer_bench

#include "BenchWindow.h"
#include "BuiltInEmulatorBackend.h"
#include "UserBankTransfers.h"

#include <cstdio>

namespace {

using namespace sonvirelle;
using namespace sonvirelle::bench;

constexpr double AnswerTimeoutMs = 1000;
constexpr double Margin = 1.05;

using Step = std::function<void(TMainWindow&)>;

bool TransferEnds(TMainWindow& window) {
    return WaitUntil([&] { return window.isEnabled() && !window.ReceivingUserBank(); }, 300000);
}

// One transfer in a new window on an emulator with faults, from its start to the window
// enabled again, after an untimed preparation; in ms, negative when it did not end or showed a
// message.
double Measure(EmulatorFaults faults, const Step& start, const Step& prepare = {}) {
    BenchWindow window([faults] {
        std::vector<std::unique_ptr<MidiBackend>> backends;
        backends.push_back(std::make_unique<BuiltInEmulatorBackend>(faults));
        return backends;
    });
    window.Prompts.AgreeToQuestions = true;
    if (prepare) {
        prepare(*window);
    }
    QElapsedTimer clock;
    clock.start();
    start(*window);
    const bool ended = TransferEnds(*window);
    const double took = Milliseconds(clock);
    return ended && window.Prompts.Shown == 0 ? took : -1;
}

} // namespace

int main(int argc, char** argv) {
    ScratchEnvironment scratch;
    QApplication application(argc, argv);
    ScratchEnvironment::UseDevice(BuiltInEmulatorName);

    const auto receive = [](TMainWindow& window) { window.StartUserBankReceive(1); };
    const double clean = Measure({}, receive);
    // Dump request 1 is the settings request at start-up: this loses the answer to the first
    // Layer block of performance 65.
    const double lost = Measure({.DropAnswer = 2 + 7 * 64 + 3}, receive);
    const double receiveBudget = (clean + AnswerTimeoutMs) * Margin;
    std::printf("receive: clean %.0f ms; one answer lost %.0f ms (%+.0f ms); budget %.0f ms: %s\n",
                clean, lost, lost - clean, receiveBudget,
                clean > 0 && lost > 0 && lost < receiveBudget ? "within" : "OVER");

    const auto send = [](std::vector<int> chosen) {
        return [chosen](TMainWindow& window) { window.Transfers().Send(2, chosen); };
    };
    const double whole = Measure({}, send(TransferOptions::AllSlots()));
    // Three slots edited since user bank 2 was received: "Send changes to User-2" finds them.
    const double three = Measure(
        {}, [](TMainWindow& window) { window.Transfers().SendChanges(2); },
        [](TMainWindow& window) {
            window.Transfers().Receive(2, TransferOptions::AllSlots());
            TransferEnds(window);
            for (const int slot : {9, 49, 99}) {
                window.State().ActiveBank().SetPerfName(slot, "Changed ");
            }
        });
    std::printf(
        "send with backup and read-back: whole bank %.0f ms; three changed slots %.0f ms = %.2f %% "
        "(budget 5 %%): %s\n",
        whole, three, 100 * three / whole,
        whole > 0 && three > 0 && three < 0.05 * whole ? "within" : "OVER");
    return clean > 0 && lost > 0 && lost < receiveBudget && three > 0 && three < 0.05 * whole ? 0
                                                                                              : 1;
}
