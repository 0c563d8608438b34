// The editor window's own share of the work a user causes, offscreen, with every area wired and a
// MIDI backend that only takes the bytes: a parameter change from the mouse event on a knob to the
// bytes handed to the backend, a knob drag step up to the knob and its label painted (at 100 and
// at 300 % zoom, and with the MIDI monitor open under a megabyte of foreign SysEx), selecting a
// performance and showing it on all controls, and switching between the edit and the original.

#include "BenchWindow.h"
#include "MidiMonitorWindow.h"
#include "TPerfBank.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <string>

namespace {

using namespace sonvirelle;
using namespace sonvirelle::bench;

constexpr const char* SinkName = "Bench Synth";

// One input that never speaks and one output that counts what it is handed.
class SinkBackend : public MidiBackend {
public:
    static inline std::atomic<long> BytesSent = 0;

    std::vector<std::string> InputNames() override { return {SinkName}; }
    std::vector<std::string> OutputNames() override { return {SinkName}; }
    MidiOpening<MidiInputConnection> OpenInput(const std::string&, const std::string&,
                                               MidiInputHandler) override {
        return {std::make_unique<MidiInputConnection>(), {}};
    }
    MidiOpening<MidiOutputConnection> OpenOutput(const std::string&, const std::string&) override {
        return {std::make_unique<Output>(), {}};
    }

private:
    struct Output : MidiOutputConnection {
        MidiResult Send(std::span<const std::uint8_t> message) override {
            BytesSent += static_cast<long>(message.size());
            return {};
        }
    };
};

std::vector<std::unique_ptr<MidiBackend>> SinkOnly() {
    std::vector<std::unique_ptr<MidiBackend>> backends;
    backends.push_back(std::make_unique<SinkBackend>());
    return backends;
}

BenchWindow* TheWindow = nullptr; // lives in main, inside the application's lifetime

BenchWindow& Window() {
    return *TheWindow;
}

// A knob held down, moved left and right of its centre: every move changes the value.
class HeldKnob {
public:
    explicit HeldKnob(const char* name) : Knob(Window().Get<TVurxPoti>(name)) {
        QApplication::processEvents();
        Send(QEvent::MouseButtonPress, Centre(), Qt::LeftButton);
    }
    ~HeldKnob() { Send(QEvent::MouseButtonRelease, Centre(), Qt::LeftButton); }

    void Step() { Send(QEvent::MouseMove, Points[Next++ % 2], Qt::NoButton); }
    // The step as the user sees it: and the knob and its value label painted (their updates,
    // which wait for the event loop, delivered first).
    void StepAndPaint() {
        Step();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        Knob.repaint();
        if (TVurxLabel* label = Knob.PosVurxLabel()) {
            label->repaint();
        }
    }

    TVurxPoti& Knob;

private:
    QPoint Centre() const { return {Knob.width() / 2, Knob.height() / 2}; }
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button) {
        QMouseEvent event(type, at, Knob.mapToGlobal(at), button, Qt::LeftButton, {});
        QApplication::sendEvent(&Knob, &event);
    }
    const QPoint Points[2] = {{0, Knob.height() / 2}, {Knob.width(), Knob.height() / 2}};
    int Next = 0;
};

// A layer knob (one frame), the same with all-layers editing (four frames), a common knob.
struct KnobCase {
    const char* Name;
    bool AllLayers;
};
constexpr KnobCase KnobCases[] = {
    {"PotiLPFCutoff", false}, {"PotiLPFCutoff", true}, {"PotiMWFilterCtrl", false}};

void SetAllLayers(bool on) {
    Window().Click(on ? "BtnLayerAllEdit" : "BtnLayer1Edit");
    if (Window()->State().AllLayersEdit != on) {
        Window().Click("BtnLayerAllEdit");
    }
}

void ParameterChangeFromKnob(benchmark::State& state) {
    const KnobCase& knob = KnobCases[state.range(0)];
    state.SetLabel(std::string(knob.Name) + (knob.AllLayers ? ", all layers" : ""));
    SetAllLayers(knob.AllLayers);
    HeldKnob held(knob.Name);
    const long before = SinkBackend::BytesSent;
    for (auto _ : state) {
        held.Step();
    }
    state.counters["bytes/change"] =
        benchmark::Counter(static_cast<double>(SinkBackend::BytesSent - before) /
                           static_cast<double>(state.iterations()));
    SetAllLayers(false);
    QApplication::processEvents();
}
BENCHMARK(ParameterChangeFromKnob)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The step as the user sees it: the value changes, the parameter goes out, and the knob and its
// value label are painted; at the window's zoom in percent (the argument): 300 % paints nine times
// the pixels, 150 % blends pictures painted at twice the size down to one and a half.
void KnobDragStepInWindow(benchmark::State& state) {
    const int zoom = static_cast<int>(state.range(0));
    Window()->SetZoomPercent(zoom);
    if (Window()->ZoomPercent() != zoom) {
        state.SkipWithError(
            "the screen cannot hold the window at this zoom; run on a larger "
            "one (QT_QPA_PLATFORM=offscreen:configfile=tests/data/two-screens.json)");
        Window()->SetZoomPercent(100);
        return;
    }
    HeldKnob held("PotiLPFCutoff");
    for (auto _ : state) {
        held.StepAndPaint();
    }
    QApplication::processEvents();
    Window()->SetZoomPercent(100);
}
BENCHMARK(KnobDragStepInWindow)->Arg(100)->Arg(150)->Arg(300)->Unit(benchmark::kMicrosecond);

// Every performance of the active bank different from the next: each byte drawn at random (the
// controls keep their values inside their ranges), as in a bank of real sounds.
void VaryTheBank() {
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> byte(0, 127);
    TPerfBank& bank = Window()->State().ActiveBank();
    for (int slot = 0; slot < BankSize; ++slot) {
        PerformanceRecord record{};
        for (std::uint8_t& value : record) {
            value = static_cast<std::uint8_t>(byte(random));
        }
        const std::string name = "Sound" + std::to_string(100 + slot);
        std::copy(name.begin(), name.begin() + NameLength, record.begin());
        bank.CopyIn(slot, record);
    }
}

// First argument 0: the controls set; 1: and the changed controls painted as the event loop
// paints them; 2: and the whole window painted. Second argument: a bank of identical
// performances (0) or of performances that differ in every parameter (1). The CPU time is the
// process's: Qt hands large fills to worker threads, whose work the main thread's clock misses.
void SelectAndShowPerformance(benchmark::State& state) {
    static const char* const Labels[] = {"controls set", "changed controls painted",
                                         "whole window painted"};
    const auto painting = state.range(0);
    const bool varied = state.range(1) == 1;
    state.SetLabel(std::string(Labels[painting]) + (varied ? ", varied bank" : ", equal bank"));
    Window().Click("BtnPagePerf");
    TPerfBank& bank = Window()->State().ActiveBank();
    if (varied) {
        VaryTheBank();
    } else {
        for (int slot = 0; slot < BankSize; ++slot) {
            bank.InitPerformance(slot, false);
        }
    }
    QApplication::processEvents();
    int slot = 0;
    for (auto _ : state) {
        slot = (slot + 1) % 128;
        Window()->SelectPerformance(slot);
        Window()->ShowPerformance();
        if (painting == 1) {
            QApplication::processEvents();
        } else if (painting == 2) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            Window()->repaint();
        }
    }
    QApplication::processEvents();
}
BENCHMARK(SelectAndShowPerformance)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// Compare switching back and forth, as Ctrl+K does: the controls set and painted as the event
// loop paints them. Argument 0: the edit differs from the original in one knob; 1: in every byte.
void CompareSwitch(benchmark::State& state) {
    const bool whole = state.range(0) == 1;
    state.SetLabel(whole ? "every byte differs" : "one knob differs");
    Window().Click("BtnPagePerf");
    if (whole) {
        VaryTheBank();
    }
    Window()->SelectPerformance(0);
    Window()->ShowPerformance();
    TPerfBank& bank = Window()->State().ActiveBank();
    if (whole) {
        PerformanceRecord other{};
        bank.CopyOut(1, other);
        bank.CopyIn(0, other);
    } else {
        bank.SetFilterCutoff(0, 1, false, (bank.GetFilterCutoff(0, 1) + 40) % 128);
    }
    QMenu menu;
    Window()->ContextMenu().Fill(menu);
    QAction* compare = nullptr;
    for (QAction* action : menu.actions()) {
        if (action->text() == QStringLiteral("Compare with the original")) {
            compare = action;
        }
    }
    const long sentBefore = SinkBackend::BytesSent;
    for (auto _ : state) {
        compare->trigger();
        QApplication::processEvents();
    }
    state.counters["bytes per switch"] =
        benchmark::Counter(static_cast<double>(SinkBackend::BytesSent - sentBefore) /
                           static_cast<double>(state.iterations()));
    if (Window()->State().Comparing) {
        compare->trigger();
    }
    QApplication::processEvents();
}
BENCHMARK(CompareSwitch)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// The MIDI monitor open with the list scrolled to its top, where the first messages are shown:
// two foreign SysEx messages of a megabyte each (firmware, samples from another device on the
// bus) when the benchmark's argument is 1, two notes when it is 0.
class OpenMonitor {
public:
    explicit OpenMonitor(benchmark::State& state) {
        const bool large = state.range(0) == 1;
        state.SetLabel(large ? "two 1 MB SysEx shown" : "two notes shown");
        Window()->ShowMidiMonitor();
        Monitor = Window()->MidiMonitor();
        std::vector<std::uint8_t> first = {0x90, 0x3C, 0x64};
        if (large) {
            first.assign(1 << 20, 0x11);
            first.front() = 0xF0;
            first.back() = 0xF7;
        }
        Monitor->Record(MidiDirection::In, first);
        Monitor->Record(MidiDirection::In, first);
        Monitor->RefreshList();
        Monitor->List().scrollToTop();
        QApplication::processEvents();
    }
    ~OpenMonitor() {
        Monitor->Clear();
        Monitor->hide();
        QApplication::processEvents();
    }
    MidiMonitorWindow* Monitor;
};

// Few enough steps that the first messages stay in the monitor's ring of 10 000.
constexpr int MonitorSteps = 4000;

// The knob drag step of KnobDragStepInWindow with the monitor open: every step is recorded, and
// the event loop runs after each so the monitor's list takes the new lines and repaints when its
// refresh is due (every 16 ms), its share falling on the steps.
void KnobDragStepWithMonitorOpen(benchmark::State& state) {
    const OpenMonitor monitor(state);
    HeldKnob held("PotiLPFCutoff");
    for (auto _ : state) {
        held.StepAndPaint();
        QApplication::processEvents();
    }
    state.counters["kept"] = static_cast<double>(monitor.Monitor->Log().Size());
}
BENCHMARK(KnobDragStepWithMonitorOpen)
    ->DenseRange(0, 1)
    ->Iterations(MonitorSteps)
    ->Unit(benchmark::kMicrosecond);

// What the monitor's list costs once per screen frame: the new line taken in and the list painted.
void MonitorRefreshAndPaint(benchmark::State& state) {
    const OpenMonitor monitor(state);
    HeldKnob held("PotiLPFCutoff");
    for (auto _ : state) {
        held.Step();
        monitor.Monitor->RefreshList();
        monitor.Monitor->List().viewport()->repaint();
    }
    state.counters["kept"] = static_cast<double>(monitor.Monitor->Log().Size());
}
BENCHMARK(MonitorRefreshAndPaint)
    ->DenseRange(0, 1)
    ->Iterations(MonitorSteps)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    ScratchEnvironment scratch;
    QApplication application(argc, argv);
    ScratchEnvironment::UseDevice(SinkName);
    benchmark::Initialize(&argc, argv);
    BenchWindow window(SinkOnly);
    TheWindow = &window;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
