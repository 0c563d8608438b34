// Exploring on the real window, offscreen, on the built-in emulator:
//  - a morph pad drag step from the mouse event to the first bytes handed to the port (budget
//    1 ms), each step taken with the wire free, so that the pacer may send at once;
//  - a two-second drag at 120 moves a second over the pad: the port's bytes in every sliding
//    second (budget: the cable's 3125 bytes/s), and the instrument at the drag's last position;
//  - a climb round of 32 candidates from the click on "Next round" until the tiles show it.
//
//   explore_window_bench [steps, default 50]

#include "BenchWindow.h"
#include "CandidateTile.h"
#include "ExploreTool.h"
#include "ExploreWindow.h"
#include "MorphPad.h"
#include "Mutation.h"
#include "TPerfBank.h"
#include "TVurxMidiPort.h"
#include "WirePacer.h"
#include "Zq4nEmulator.h"

#include <QComboBox>
#include <QMouseEvent>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <numeric>

namespace {

using namespace sonvirelle;
using namespace sonvirelle::bench;

constexpr double StepBudgetMs = 1.0;
constexpr double RoundBudgetMs = 5.0;
constexpr int DragMs = 2000;
constexpr int MovesPerSecond = 120;

struct Sent {
    qint64 AtNs;
    std::size_t Bytes;
};

void Move(MorphPad& pad, QEvent::Type type, QPointF at) {
    QMouseEvent event(type, at, pad.mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&pad, &event);
}

// A point of the pad's square field, x and y in 0..1.
QPointF OnPad(const MorphPad& pad, double x, double y) {
    const qreal side = std::min(pad.width(), pad.height()) * 0.5;
    const QPointF middle = QRectF(pad.rect()).center();
    return middle + QPointF((x - 0.5) * side, (y - 0.5) * side);
}

// Four corners far apart: the edit and three sounds randomized from it all the way, so that a
// move changes many values and the drag asks for more than the cable carries.
void PrepareCorners(TMainWindow& window, ExploreWindow& explore) {
    EditorState& state = window.State();
    PerformanceRecord edit{};
    state.ActiveBank().CopyOut(state.ActPerf, edit);
    for (int slot = 0; slot < 3; ++slot) {
        MutationOptions options;
        options.AmountPercent = 100;
        options.Seed = static_cast<std::uint64_t>(slot + 1);
        state.BankEntry(2).Bank->CopyIn(slot, Mutate(edit, options));
    }
    explore.ShowMode(ExploreWindow::Mode::Morph);
    const int choices[] = {ExploreWindow::ChoiceEdit, ExploreWindow::ChoiceFirstSlot + BankSize,
                           ExploreWindow::ChoiceFirstSlot + BankSize + 1,
                           ExploreWindow::ChoiceFirstSlot + BankSize + 2};
    for (int corner = 0; corner < 4; ++corner) {
        QComboBox& chooser = explore.CornerChooser(corner);
        chooser.setCurrentIndex(choices[corner] - 1);
        QTest::keyClick(&chooser, Qt::Key_Down);
    }
}

} // namespace

int main(int argc, char** argv) {
    ScratchEnvironment scratch;
    ScratchEnvironment::UseDevice(BuiltInEmulatorName);
    QApplication application(argc, argv);
    const int steps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;

    BuiltInEmulatorBackend* instrument = nullptr;
    BenchWindow window([&] {
        auto backend = std::make_unique<BuiltInEmulatorBackend>();
        instrument = backend.get();
        std::vector<std::unique_ptr<MidiBackend>> backends;
        backends.push_back(std::move(backend));
        return backends;
    });
    window->activateWindow();
    QTest::keyClick(&*window, Qt::Key_E, Qt::ControlModifier);
    auto* explore = window->findChild<ExploreWindow*>();
    if (explore == nullptr) {
        std::fprintf(stderr, "Ctrl+E opened no Explore window\n");
        return 1;
    }
    PrepareCorners(*window, *explore);
    MorphPad& pad = explore->Pad();

    QElapsedTimer clock;
    clock.start();
    std::vector<Sent> sent;
    window->Port().OnWireMessage = [&](MidiDirection direction,
                                       std::span<const std::uint8_t> message) {
        if (direction == MidiDirection::Out) {
            sent.push_back({clock.nsecsElapsed(), message.size()});
        }
    };

    // 1. One step with the wire free: the mouse event to the first bytes at the port.
    std::vector<double> stepMs;
    WaitUntil([] { return false; }, 1100); // the start-up's sends out of the last second
    Move(pad, QEvent::MouseButtonPress, OnPad(pad, 0.1, 0.1));
    Move(pad, QEvent::MouseButtonRelease, OnPad(pad, 0.1, 0.1));
    for (int step = 0; step < steps; ++step) {
        // The wire free again: what the last step marked has gone and a second has passed.
        WaitUntil([&] { return false; }, 1000);
        const double along = static_cast<double>(step % 10) / 10.0;
        const QPointF at = OnPad(pad, 0.2 + 0.6 * along, 0.8 - 0.6 * along);
        sent.clear();
        const qint64 start = clock.nsecsElapsed();
        Move(pad, QEvent::MouseButtonPress, at);
        if (sent.empty()) {
            continue; // nothing differed there
        }
        stepMs.push_back(static_cast<double>(sent.front().AtNs - start) / 1e6);
        Move(pad, QEvent::MouseButtonRelease, at);
    }
    std::sort(stepMs.begin(), stepMs.end());
    const auto percentile = [&](double part) {
        return stepMs.empty() ? 0.0
                              : stepMs[std::min(stepMs.size() - 1,
                                                static_cast<std::size_t>(
                                                    part * static_cast<double>(stepMs.size())))];
    };
    std::printf("morph pad step, mouse event to bytes at the port (%zu steps): median %.3f ms, "
                "90th %.3f ms, worst %.3f ms (budget %.1f ms)\n",
                stepMs.size(), percentile(0.5), percentile(0.9), stepMs.empty() ? 0 : stepMs.back(),
                StepBudgetMs);

    // 2. A two-second drag at 120 moves a second.
    WaitUntil([] { return false; }, 1100);
    sent.clear();
    const qint64 dragStart = clock.nsecsElapsed();
    Move(pad, QEvent::MouseButtonPress, OnPad(pad, 0.0, 0.0));
    int moves = 0;
    QPointF last;
    while (clock.nsecsElapsed() - dragStart < DragMs * 1'000'000LL) {
        const double t = static_cast<double>(clock.nsecsElapsed() - dragStart) / (DragMs * 1e6);
        last = OnPad(pad, 0.5 + 0.5 * std::sin(t * 6.3), t);
        Move(pad, QEvent::MouseMove, last);
        ++moves;
        QTest::qWait(1000 / MovesPerSecond);
    }
    Move(pad, QEvent::MouseButtonRelease, last);
    WirePacer& pacer = window->Context().Pacer();
    WaitUntil([&] { return pacer.Idle(); }, 10000);
    const qint64 dragEnd = clock.nsecsElapsed();
    std::size_t busiest = 0;
    std::deque<Sent> second;
    std::size_t inSecond = 0;
    for (const Sent& each : sent) {
        second.push_back(each);
        inSecond += each.Bytes;
        while (each.AtNs - second.front().AtNs >= 1'000'000'000LL) {
            inSecond -= second.front().Bytes;
            second.pop_front();
        }
        busiest = std::max(busiest, inSecond);
    }
    const std::size_t total =
        std::accumulate(sent.begin(), sent.end(), std::size_t{0},
                        [](std::size_t sum, const Sent& each) { return sum + each.Bytes; });
    PerformanceRecord edited{};
    window->State().ActiveBank().CopyOut(window->State().ActPerf, edited);
    bool instrumentFollows = false;
    WaitUntil(
        [&] {
            instrument->Instrument().Inspect([&](Zq4nEmulator& emulator) {
                instrumentFollows = emulator.EditBuffer() == edited;
            });
            return instrumentFollows;
        },
        2000);
    std::printf("2 s drag: %d moves, %zu messages, %zu bytes in %.2f s until the last was sent; "
                "busiest second %zu bytes (budget %d); the instrument %s the last position\n",
                moves, sent.size(), total, static_cast<double>(dragEnd - dragStart) / 1e9, busiest,
                WirePacer::DinBytesPerSecond, instrumentFollows ? "holds" : "does NOT hold");

    // 3. A climb round of 32 candidates, from the click to the tiles shown.
    explore->ShowMode(ExploreWindow::Mode::Climb);
    QTest::mouseClick(&explore->Key(QStringLiteral("NewClimb")), Qt::LeftButton);
    QTest::mouseClick(&explore->Key(QStringLiteral("More")), Qt::LeftButton);
    std::vector<double> roundMs;
    for (int round = 0; round < 20; ++round) {
        for (const int favourite : {0, 5, 9}) {
            QTest::mouseClick(&explore->Tile(favourite).Star(), Qt::LeftButton);
        }
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(&explore->Key(QStringLiteral("NextRound")), Qt::LeftButton);
        roundMs.push_back(Milliseconds(timer));
        QTest::mouseClick(&explore->Key(QStringLiteral("More")), Qt::LeftButton);
    }
    std::sort(roundMs.begin(), roundMs.end());
    std::printf("climb round of 32 from the click to the tiles: median %.3f ms, worst %.3f ms "
                "(budget %.1f ms for the breeding)\n",
                roundMs[roundMs.size() / 2], roundMs.back(), RoundBudgetMs);

    const bool ok = !stepMs.empty() && percentile(0.5) < StepBudgetMs &&
                    busiest <= static_cast<std::size_t>(WirePacer::DinBytesPerSecond) &&
                    instrumentFollows;
    return ok ? 0 : 1;
}
