#include "TPerfBank.h"

#include <benchmark/benchmark.h>

namespace {

using namespace sonvirelle;

// A link that takes the frame and does nothing, so the figure is the editor's own share of a
// parameter change: from the setter call to the bytes handed to the port.
class NullLink : public MidiLink {
public:
    void SendLongMsg(std::span<const std::uint8_t> message) override {
        benchmark::DoNotOptimize(message.data());
    }
    void ReleaseSysEx(std::span<std::uint8_t>) override {}
};

// Argument 0: one layer, one frame; argument 1: all-layers editing, four frames.
void ParameterChange(benchmark::State& state) {
    NullLink link;
    BankWorkspace workspace;
    TPerfBank bank(&link, workspace);
    const bool allLayers = state.range(0) != 0;
    int value = 0;
    for (auto _ : state) {
        bank.SetFilterCutoff(5, 2, allLayers, value);
        value = (value + 1) & 0x7F;
    }
}
BENCHMARK(ParameterChange)->Arg(0)->Arg(1);

void VoiceBankChange(benchmark::State& state) {
    NullLink link;
    BankWorkspace workspace;
    TPerfBank bank(&link, workspace);
    for (auto _ : state) {
        bank.SetVoiceBank(5, 1, false, 8 * 128 + 3);
    }
}
BENCHMARK(VoiceBankChange);

void SendPerformanceBlocks(benchmark::State& state) {
    NullLink link;
    BankWorkspace workspace;
    TPerfBank bank(&link, workspace);
    for (auto _ : state) {
        bank.LoadActive(3);
        for (int block = 0; block < BlockCount; ++block) {
            benchmark::DoNotOptimize(bank.BuildBulkDump(0, block, true, 0, 0));
        }
    }
}
BENCHMARK(SendPerformanceBlocks);

} // namespace
