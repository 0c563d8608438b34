// A knob turned while the MIDI monitor is open and 10 000 messages a second come in: how long a
// parameter change takes from the knob's mouse event to the bytes handed to the backend, and how
// long from the moment the event is queued (behind whatever the flood queued) to those bytes.
// Each is measured without the flood and the monitor, then with both. Not a Google Benchmark:
// the flood needs the event loop running between the knob's steps.

#include "BenchWindow.h"
#include "MidiMonitorWindow.h"

#include <QMouseEvent>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace sonvirelle;
using namespace sonvirelle::bench;
using Clock = std::chrono::steady_clock;

constexpr const char* FloodName = "Flood Synth";
constexpr int MessagesPerSecond = 10000;
constexpr int KnobSteps = 2000;

// An input that plays a flood of messages on a thread of its own, and an output that stamps
// when the last bytes were handed to it.
class FloodBackend : public MidiBackend {
public:
    static inline std::atomic<Clock::rep> LastSent{0};
    static inline MidiInputHandler Handler;
    static inline std::mutex HandlerMutex;

    std::vector<std::string> InputNames() override { return {FloodName}; }
    std::vector<std::string> OutputNames() override { return {FloodName}; }
    MidiOpening<MidiInputConnection> OpenInput(const std::string&, const std::string&,
                                               MidiInputHandler handler) override {
        std::lock_guard lock(HandlerMutex);
        Handler = std::move(handler);
        return {std::make_unique<Input>(), {}};
    }
    MidiOpening<MidiOutputConnection> OpenOutput(const std::string&, const std::string&) override {
        return {std::make_unique<Output>(), {}};
    }

    // Plays until stop: every millisecond a tenth of a thousand messages of the usual kinds.
    static void Flood(const std::atomic<bool>& stop, std::atomic<long>& played) {
        const std::vector<std::vector<std::uint8_t>> kinds = {
            {0x90, 0x3C, 0x64},
            {0x80, 0x3C, 0x40},
            {0xB0, 0x01, 0x20},
            {0xF0, 0x43, 0x10, 0x63, 0x60, 0x01, 0x1E, 0x6A, 0xF7},
            {0xF8}};
        auto next = Clock::now();
        std::size_t kind = 0;
        while (!stop) {
            next += std::chrono::milliseconds(1);
            std::this_thread::sleep_until(next);
            std::lock_guard lock(HandlerMutex);
            for (int i = 0; i < MessagesPerSecond / 1000 && Handler; ++i) {
                Handler(kinds[kind++ % kinds.size()]);
                ++played;
            }
        }
    }

private:
    struct Input : MidiInputConnection {
        ~Input() override {
            std::lock_guard lock(HandlerMutex);
            Handler = nullptr;
        }
    };
    struct Output : MidiOutputConnection {
        MidiResult Send(std::span<const std::uint8_t>) override {
            LastSent = Clock::now().time_since_epoch().count();
            return {};
        }
    };
};

std::vector<std::unique_ptr<MidiBackend>> FloodOnly() {
    std::vector<std::unique_ptr<MidiBackend>> backends;
    backends.push_back(std::make_unique<FloodBackend>());
    return backends;
}

struct Figures {
    std::vector<double> Handling; // mouse event to bytes, µs
    std::vector<double> Queued;   // event queued to bytes, µs
};

void Print(const char* what, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::printf("  %-34s median %8.2f us   99th %8.2f us   max %9.2f us\n", what,
                values[values.size() / 2], values[values.size() * 99 / 100], values.back());
}

// Steps the knob left and right of its centre once a millisecond, the event loop running between.
Figures TurnKnob(TVurxPoti& knob) {
    const QPoint centre(knob.width() / 2, knob.height() / 2);
    const QPoint sides[2] = {{0, centre.y()}, {knob.width(), centre.y()}};
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button) {
        QMouseEvent event(type, at, knob.mapToGlobal(at), button, Qt::LeftButton, {});
        QApplication::sendEvent(&knob, &event);
    };
    send(QEvent::MouseButtonPress, centre, Qt::LeftButton);
    Figures figures;
    for (int step = 0; step < KnobSteps; ++step) {
        const QPoint at = sides[step % 2];
        // Queued like the window system's own events, behind what the flood queued.
        const auto queued = Clock::now();
        QApplication::postEvent(&knob, new QMouseEvent(QEvent::MouseMove, at, knob.mapToGlobal(at),
                                                       Qt::NoButton, Qt::LeftButton, {}));
        QApplication::processEvents();
        const Clock::time_point sent{Clock::duration(FloodBackend::LastSent.load())};
        figures.Queued.push_back(std::chrono::duration<double, std::micro>(sent - queued).count());
        // The handling alone: the event sent straight to the knob.
        const auto before = Clock::now();
        send(QEvent::MouseMove, sides[(step + 1) % 2], Qt::NoButton);
        const Clock::time_point handled{Clock::duration(FloodBackend::LastSent.load())};
        figures.Handling.push_back(
            std::chrono::duration<double, std::micro>(handled - before).count());
        send(QEvent::MouseMove, at, Qt::NoButton);
        const auto until = Clock::now() + std::chrono::milliseconds(1);
        while (Clock::now() < until) {
            QApplication::processEvents(QEventLoop::AllEvents, 1);
        }
    }
    send(QEvent::MouseButtonRelease, centre, Qt::LeftButton);
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    ScratchEnvironment environment;
    QApplication application(argc, argv);
    ScratchEnvironment::UseDevice(FloodName);
    BenchWindow window(FloodOnly);
    TVurxPoti& knob = window.Get<TVurxPoti>("PotiLPFCutoff");

    std::printf("Knob PotiLPFCutoff, %d steps one millisecond apart\n", KnobSteps);
    const Figures quiet = TurnKnob(knob);
    std::printf("no monitor, no incoming MIDI:\n");
    Print("knob mouse event to bytes", quiet.Handling);
    Print("knob event queued to bytes", quiet.Queued);

    window->ShowMidiMonitor();
    std::atomic<bool> stop = false;
    std::atomic<long> played = 0;
    std::thread flood([&] { FloodBackend::Flood(stop, played); });
    QElapsedTimer clock;
    clock.start();
    const Figures flooded = TurnKnob(knob);
    const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    stop = true;
    flood.join();
    WaitUntil([] { return false; }, 100);
    std::printf("monitor open, %.0f messages/s coming in (%ld in %.1f s), %zu listed:\n",
                static_cast<double>(played) / seconds, played.load(), seconds,
                window->MidiMonitor()->Log().Size());
    Print("knob mouse event to bytes", flooded.Handling);
    Print("knob event queued to bytes", flooded.Queued);
    return 0;
}
