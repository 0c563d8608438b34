// What keeping the musician's work costs: a knob drag step while the session is written in the
// background, a session write of two full banks with a hundred steps, and the memory a thousand
// knob steps of history take.

#include "BenchWindow.h"
#include "SessionWriter.h"
#include "StepRecorder.h"
#include "TPerfBank.h"

#include <QDir>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

namespace {

using namespace sonvirelle;
using namespace sonvirelle::bench;

BenchWindow* TheWindow = nullptr; // lives in main, inside the application's lifetime

// A drag step as the user sees it (value, parameter sent, knob and label painted) with the event
// loop let run after each step, so the window's change poll takes session snapshots and the
// writer thread writes them beside the drag.
void KnobDragStepWithAutosave(benchmark::State& state) {
    TVurxPoti& knob = TheWindow->Get<TVurxPoti>("PotiLPFCutoff");
    const QPoint centre(knob.width() / 2, knob.height() / 2);
    const QPoint sides[2] = {{0, knob.height() / 2}, {knob.width(), knob.height() / 2}};
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button) {
        QMouseEvent event(type, at, knob.mapToGlobal(at), button, Qt::LeftButton, {});
        QApplication::sendEvent(&knob, &event);
    };
    send(QEvent::MouseButtonPress, centre, Qt::LeftButton);
    int next = 0;
    for (auto _ : state) {
        send(QEvent::MouseMove, sides[next++ % 2], Qt::NoButton);
        knob.repaint();
        QApplication::processEvents();
    }
    send(QEvent::MouseButtonRelease, centre, Qt::LeftButton);
}
BENCHMARK(KnobDragStepWithAutosave)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

SessionData FullSession() {
    SessionData session;
    for (SessionBank& bank : session.Banks) {
        for (PerformanceRecord& record : bank.Contents) {
            for (std::size_t i = 0; i < record.size(); ++i) {
                record[i] = static_cast<std::uint8_t>(i % 128);
            }
        }
        bank.Saved = bank.Contents;
        bank.FileName = "/home/player/banks/live.SPB";
    }
    for (int step = 0; step < static_cast<int>(SessionData::KeptSteps); ++step) {
        session.Steps.push_back({"Filter cutoff-frequency", {{1, 0, 101, {64}, {65}}}});
    }
    session.DoneSteps = session.Steps.size();
    return session;
}

// Encoding, the temporary file, the flush to the disk and the rename.
void SessionWrite(benchmark::State& state) {
    QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(QStringLiteral("session.svs"));
    const SessionData session = FullSession();
    for (auto _ : state) {
        if (!SessionWriter::Write(file, session).isEmpty()) {
            state.SkipWithError("the session was not written");
        }
    }
}
BENCHMARK(SessionWrite)->Unit(benchmark::kMillisecond);

// A thousand knob gestures, each taken as one step: the bytes the history holds.
void HistoryOfAThousandKnobSteps(benchmark::State& state) {
    BankWorkspace workspace;
    TPerfBank bankA(nullptr, workspace);
    TPerfBank bankB(nullptr, workspace);
    const BankPair banks{&bankA, &bankB};
    for (auto _ : state) {
        History history;
        StepRecorder recorder;
        recorder.Rebase(banks);
        for (int step = 0; step < 1000; ++step) {
            const int slot = step % BankSize;
            const int layer = 1 + step % LayerCount;
            bankA.SetFilterCutoff(slot, layer, false,
                                  (bankA.GetFilterCutoff(slot, layer) + 1) % 128);
            history.Record(recorder.Take(banks, "Filter cutoff-frequency"));
        }
        if (history.Size() != 1000) {
            state.SkipWithError(("steps kept: " + std::to_string(history.Size())).c_str());
        }
        state.counters["bytes"] = static_cast<double>(history.MemoryBytes());
        state.counters["steps"] = static_cast<double>(history.Size());
    }
}
BENCHMARK(HistoryOfAThousandKnobSteps)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    ScratchEnvironment scratch;
    QApplication application(argc, argv);
    ScratchEnvironment::UseDevice("Zq4n Emulator (built-in)");
    benchmark::Initialize(&argc, argv);
    QTemporaryDir data;
    BenchWindow window(BuiltInEmulatorOnly, QDir(data.path()).filePath(QStringLiteral("session")));
    TheWindow = &window;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
