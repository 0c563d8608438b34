// A controller's knob turning a mapped parameter: from the message as the controller's port
// delivers it to the parameter change handed to the instrument's output (the model written, the
// change announced, the history told, the pacer sending at once). Budget 0.1 ms, against the
// 0.32 ms a 3-byte message takes on the cable.

#include "BuiltInEmulatorBackend.h"
#include "ControllerInput.h"
#include "EditSteps.h"
#include "EditorModel.h"
#include "InstrumentLink.h"
#include "Preferences.h"
#include "TPerfBank.h"
#include "TVurxMidiPort.h"
#include "UserPrompts.h"
#include "WirePacer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace sonvirelle;

class NoPrompts : public UserPrompts {
public:
    void ShowBankError(const std::string&) override {}
    bool ConfirmOverwrite(const std::string&) override { return true; }
    void ShowMidiError(const QString&) override {}
    void ShowError(const QString&, const QString&) override {}
    bool AskYesNo(const QString&, const QString&) override { return true; }
};

void ControllerMessageToParameterChange(benchmark::State& state) {
    NoPrompts prompts;
    Preferences settings;
    settings.MidiInDevice = QString::fromLatin1(BuiltInEmulatorName);
    settings.MidiOutDevice = settings.MidiInDevice;
    std::vector<std::unique_ptr<MidiBackend>> backends;
    backends.push_back(std::make_unique<BuiltInEmulatorBackend>());
    InstrumentLink link(std::move(backends), &prompts, settings, false);
    EditorModel model(&link.Port(), &prompts);
    link.Attach(model);
    EditSteps steps(model);
    steps.Restart();
    // A wire with room for everything: the time measured is the editor's, not the cable's.
    WirePacer pacer(model, 1'000'000'000);
    QTemporaryDir work;
    const QString mappings = QDir(work.path()).filePath(QStringLiteral("controllers.json"));
    ControllerMappingsFile(mappings).Save({{{1, false, 74},
                                            ControllerMode::Absolute,
                                            ParameterTarget{Param::FilterCutoff, 1, false}}});
    ControllerInput input(model, link, steps, pacer, settings, {}, mappings);
    std::int64_t sent = 0;
    link.Port().OnWireMessage = [&](MidiDirection direction, std::span<const std::uint8_t>) {
        sent += direction == MidiDirection::Out ? 1 : 0;
    };
    model.State().ActiveBank().SetFilterCutoff(model.State().ActPerf, 1, false, 0);
    std::array<std::uint8_t, 3> message{0xB0, 74, 0};
    input.Take(message); // taken over at the value it holds
    int value = 0;
    for (auto _ : state) {
        value = value == 127 ? 1 : value + 1;
        message[2] = static_cast<std::uint8_t>(value);
        input.Take(message);
    }
    link.Port().OnWireMessage = nullptr;
    state.counters["sent"] = benchmark::Counter(static_cast<double>(sent));
    if (sent < static_cast<std::int64_t>(state.iterations())) {
        state.SkipWithError("not every message turned into a parameter change");
    }
}
BENCHMARK(ControllerMessageToParameterChange)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
