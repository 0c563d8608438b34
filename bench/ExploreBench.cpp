// What exploring costs in the core: a climb round of 32 candidates (budget 5 ms), one randomize,
// one morph-pad position, and a morph drag step from the pad's position to the frames of the
// parameters that changed (the core's share of the 1 ms a drag step may take).

#include "Climb.h"
#include "Morph.h"
#include "Mutation.h"
#include "TPerfBank.h"

#include <benchmark/benchmark.h>

namespace {

using namespace sonvirelle;

class NullLink : public MidiLink {
public:
    std::size_t Bytes = 0;
    void SendLongMsg(std::span<const std::uint8_t> message) override { Bytes += message.size(); }
    void ReleaseSysEx(std::span<std::uint8_t>) override {}
};

// Four different performances: InitPerf randomized to the full band with four seeds.
std::array<PerformanceRecord, 4> FourSounds() {
    std::array<PerformanceRecord, 4> sounds{};
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        sounds[i] = Mutate(MakeInitPerf(), {100, i + 1, {}, {}});
    }
    return sounds;
}

void ClimbFirstRound32(benchmark::State& state) {
    const PerformanceRecord start = FourSounds()[0];
    std::uint64_t seed = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FirstRound(start, {.Candidates = 32, .Seed = seed++}));
    }
}
BENCHMARK(ClimbFirstRound32)->Unit(benchmark::kMicrosecond);

void ClimbNextRound32FromThree(benchmark::State& state) {
    const std::array<PerformanceRecord, 4> sounds = FourSounds();
    const std::span<const PerformanceRecord> favourites = std::span(sounds).first(3);
    std::uint64_t seed = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(NextRound(favourites, {.Candidates = 32, .Seed = seed++}));
    }
}
BENCHMARK(ClimbNextRound32FromThree)->Unit(benchmark::kMicrosecond);

void Randomize(benchmark::State& state) {
    const PerformanceRecord start = FourSounds()[0];
    std::uint64_t seed = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Mutate(start, {40, seed++, {}, {}}));
    }
}
BENCHMARK(Randomize)->Unit(benchmark::kMicrosecond);

void MorphPadPosition(benchmark::State& state) {
    const std::array<PerformanceRecord, 4> corners = FourSounds();
    double x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(MorphCorners(corners, x, 1 - x));
        x = x >= 1 ? 0 : x + 0.01;
    }
}
BENCHMARK(MorphPadPosition)->Unit(benchmark::kMicrosecond);

// A drag step: the new position's performance, written into the slot, and a parameter change
// sent for each value that differs from the last step's.
void MorphDragStepToBytes(benchmark::State& state) {
    const std::array<PerformanceRecord, 4> corners = FourSounds();
    NullLink link;
    BankWorkspace workspace;
    TPerfBank bank(&link, workspace);
    PerformanceRecord last = corners[0];
    bank.CopyIn(0, last);
    double x = 0;
    for (auto _ : state) {
        const PerformanceRecord next = MorphCorners(corners, x, x / 2);
        bank.CopyIn(0, next);
        for (const ParameterSlot& slot : EveryParameterSlot()) {
            const ParameterDescriptor& row = Describe(slot.param);
            if (ReadParameter(next, row, slot.index) != ReadParameter(last, row, slot.index)) {
                bank.SendParameter(slot.param, 0, slot.index);
            }
        }
        last = next;
        x = x >= 1 ? 0 : x + 0.02;
    }
    state.counters["bytes/step"] =
        benchmark::Counter(static_cast<double>(link.Bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(MorphDragStepToBytes)->Unit(benchmark::kMicrosecond);

} // namespace
