// Bank file load and save and MIDI file save, each against the 2 ms budget. The files go to
// $SONVIRELLE_BENCH_DIR when set (to measure a particular disk), else to a fresh folder in /tmp.
// A save includes everything a save does: building the bytes, the temporary file, fsync and
// the rename over the previous file.

#include "TPerfBank.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace {

using namespace sonvirelle;

class YesPrompts : public BankPrompts {
public:
    void ShowBankError(const std::string& text) override { throw std::runtime_error(text); }
    bool ConfirmOverwrite(const std::string&) override { return true; }
};

// A scratch folder for one benchmark, removed afterwards.
class BenchFolder {
public:
    BenchFolder() {
        const char* chosen = std::getenv("SONVIRELLE_BENCH_DIR");
        std::string pattern =
            std::string(chosen != nullptr ? chosen : "/tmp") + "/files-bench.XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create " + pattern);
        }
        Path = pattern;
    }
    ~BenchFolder() { std::filesystem::remove_all(Path); }
    std::string File(const std::string& name) const { return (Path / name).string(); }

private:
    std::filesystem::path Path;
};

struct BenchBank {
    YesPrompts Prompts;
    BankWorkspace Workspace;
    TPerfBank Bank{nullptr, Workspace, &Prompts};
};

// A bank file, or a Standard MIDI File for user bank 2.
void Save(benchmark::State& state, bool asMidiFile) {
    BenchFolder folder;
    BenchBank bench;
    const std::string file = folder.File(asMidiFile ? "bank.MID" : "bank.SPB");
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench.Bank.SaveBankFile(file, asMidiFile, 2));
    }
}
BENCHMARK_CAPTURE(Save, BankFile, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Save, MidiFile, true)->Unit(benchmark::kMicrosecond);

void BankFileLoad(benchmark::State& state) {
    BenchFolder folder;
    BenchBank bench;
    const std::string file = folder.File("bank.SPB");
    bench.Bank.SaveBankFile(file, false, 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench.Bank.LoadBankFile(file));
    }
}
BENCHMARK(BankFileLoad)->Unit(benchmark::kMicrosecond);

} // namespace
