// The performance library at the size of a large collection: 50 000 distinct performances seen
// in 400 bank files. A keystroke in the library window's search field (search, list and count),
// the window opening with the collection listed, and an import of 1 000 bank files (128 000
// performances) into an empty library.

#include "BankFileFormat.h"
#include "LibraryImport.h"
#include "LibraryWindow.h"
#include "ScratchQtEnvironment.h"
#include "TPerfBank.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <string>
#include <utility>

namespace {

using namespace sonvirelle;

constexpr int Entries = 50'000;
constexpr int ImportedBanks = 1'000;

// Names from syllables, so prefixes match as they would in a real collection: many entries
// for a first letter, few for a whole word.
std::string GeneratedName(int number) {
    static const std::array<const char*, 24> syllables = {
        "ba", "ce", "di", "fo", "gu", "ha", "ke", "li", "mo", "nu", "pa", "re",
        "si", "to", "vu", "wa", "xe", "yo", "za", "br", "st", "gl", "dr", "pl"};
    std::string name;
    for (int part = number; name.size() < 6; part /= 24) {
        name += syllables[static_cast<std::size_t>(part % 24)];
    }
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name + std::to_string(number % 100);
}

PerformanceRecord GeneratedPerformance(int number) {
    PerformanceRecord record = MakeInitPerf();
    const std::string name = GeneratedName(number);
    for (std::size_t i = 0; i < NameLength; ++i) {
        record[i] = static_cast<std::uint8_t>(i < name.size() ? name[i] : ' ');
    }
    record[8] = static_cast<std::uint8_t>(1 + number % 22);
    // Three sound bytes carry the number, so every performance differs.
    record[LayerOffset(1) + 5] = static_cast<std::uint8_t>(number & 0x7F);
    record[LayerOffset(2) + 5] = static_cast<std::uint8_t>((number >> 7) & 0x7F);
    record[LayerOffset(3) + 5] = static_cast<std::uint8_t>((number >> 14) & 0x7F);
    return record;
}

struct Collection {
    QTemporaryDir Folder;
    LibraryStore Store;
    double FillSeconds = 0;
};

Collection* TheCollection = nullptr;

void Fill(Collection& collection) {
    if (!collection.Store.Open(collection.Folder.filePath("library.sqlite"))) {
        std::fprintf(stderr, "%s\n", qPrintable(collection.Store.Error()));
        std::exit(1);
    }
    QElapsedTimer clock;
    clock.start();
    std::vector<Sighting> bank;
    for (int number = 0; number < Entries; ++number) {
        bank.push_back({GeneratedPerformance(number),
                        QStringLiteral("/home/player/banks/set%1/bank%2.SPB")
                            .arg(number / 5000)
                            .arg(number / BankSize),
                        number % BankSize});
        if (bank.size() == 4096 || number == Entries - 1) {
            collection.Store.Record(bank, SeenHow::Imported);
            bank.clear();
        }
    }
    collection.FillSeconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

// The keystrokes between two texts of the search field, one per iteration, typed and taken
// back, in the open window: from nothing to "g", "g" to "gl", "gl" to "glp", "glp" to "glpa",
// and a second word after a folder's name.
const std::array<std::pair<QString, QString>, 5> Keystrokes = {
    {{"", "g"}, {"g", "gl"}, {"gl", "glp"}, {"glp", "glpa"}, {"set3", "set3 g"}}};

void SearchKeystroke(benchmark::State& state) {
    LibraryWindow window(TheCollection->Store);
    window.show();
    QApplication::processEvents();
    const auto& [before, after] = Keystrokes[static_cast<std::size_t>(state.range(0))];
    bool typed = false;
    for (auto _ : state) {
        typed = !typed;
        window.SearchField().setText(typed ? after : before);
        window.repaint();
    }
    state.SetLabel(QStringLiteral("\"%1\" <-> \"%2\", %3 found")
                       .arg(before, after)
                       .arg(window.Model().FoundRows())
                       .toStdString());
}
BENCHMARK(SearchKeystroke)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The store's part of a keystroke: the ids found and the first page of rows, on the same words.
void StoreSearch(benchmark::State& state) {
    std::size_t next = 0;
    for (auto _ : state) {
        LibraryQuery query;
        query.Text = Keystrokes[next++ % Keystrokes.size()].second;
        query.Limit = LibraryWindow::ShownRows;
        const std::vector<qint64> ids = TheCollection->Store.SearchIds(query);
        benchmark::DoNotOptimize(TheCollection->Store.Entries(
            std::span(ids).first(std::min<std::size_t>(ids.size(), LibraryModel::PageRows))));
    }
}
BENCHMARK(StoreSearch)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Opening the window as Ctrl+L does: built, listed, shown and painted.
void WindowOpening(benchmark::State& state) {
    for (auto _ : state) {
        LibraryWindow window(TheCollection->Store);
        window.show();
        window.repaint();
        QApplication::processEvents();
    }
}
BENCHMARK(WindowOpening)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// 1 000 bank files of 128 distinct performances each, imported into an empty library.
void ImportThousandBanks(benchmark::State& state) {
    QTemporaryDir folder;
    BankWorkspace workspace;
    TPerfBank bank(nullptr, workspace);
    for (int file = 0; file < ImportedBanks; ++file) {
        const QString subfolder = folder.filePath(QStringLiteral("banks/%1").arg(file / 100));
        QDir().mkpath(subfolder);
        for (int slot = 0; slot < BankSize; ++slot) {
            bank.CopyIn(slot, GeneratedPerformance(Entries + file * BankSize + slot));
        }
        bank.SaveBankFile(QStringLiteral("%1/b%2.SPB").arg(subfolder).arg(file).toStdString(),
                          false, 0);
    }
    for (auto _ : state) {
        state.PauseTiming();
        LibraryStore store;
        const QString file =
            folder.filePath(QStringLiteral("import%1.sqlite").arg(state.iterations()));
        store.Open(file);
        state.ResumeTiming();
        const ImportReport report =
            ImportFiles(store, CollectPerformanceFiles({folder.filePath("banks")}));
        state.counters["files"] = report.Progress.FilesDone;
        state.counters["performances"] = report.Progress.Performances;
        state.counters["added"] = report.Progress.Added;
    }
}
BENCHMARK(ImportThousandBanks)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    const sonvirelle::testing::ScratchQtEnvironment environment;
    QApplication application(argc, argv);
    Collection collection;
    Fill(collection);
    std::printf("recorded %d performances in %.2f s\n", Entries, collection.FillSeconds);
    TheCollection = &collection;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TheCollection = nullptr;
    return 0;
}
