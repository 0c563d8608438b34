/*
 * Makes new performances out of existing ones and saves them: randomize mutates one, morph blends
 * two, and explore fills a bank with a starting performance and candidates derived from it. Each
 * command checks its options and the output name first, then reads its inputs, computes the
 * records and hands them to a FileWriter, whose bank writes the file. Bad options and unreadable
 * inputs leave as UsageError; only the writing step yields an exit code.
 */
#include "CliExplore.h"

#include "BankFileFormat.h"
#include "CliCommands.h"
#include "Climb.h"
#include "Morph.h"
#include "Mutation.h"
#include "TPerfBank.h"
#include "TerminalPrompts.h"

#include <cmath>
#include <random>

namespace sonvirelle::cli {

namespace {

// Used when --candidates is absent. Together with IN they fill slots 1 to 17.
constexpr int DefaultCandidates = 16;

// ReadPerformance tells the cause on standard error, and the throw then ends the command, so
// callers always get a real record.
PerformanceRecord ReadOrRefuse(const std::string& argument) {
    std::optional<PerformanceRecord> record = ReadPerformance(argument);
    if (!record) {
        throw UsageError{"cannot read \"" + argument + "\""};
    }
    return *record;
}

// Both ends are allowed, and the fallback passes through the same check as a given value.
int Amount(const CliOptions& options, int otherwise) {
    const int amount = options.amount.value_or(otherwise);
    if (amount < 0 || amount > 100) {
        throw UsageError{"--amount is a percentage from 0 to 100, not " + std::to_string(amount)};
    }
    return amount;
}

// The seed given, or a fresh one told on standard output, so the result can be made again.
std::uint64_t Seed(const CliOptions& options, std::ostream& out) {
    if (options.seed) {
        return *options.seed;
    }
    std::random_device device;
    // Two draws fill the upper and lower 32 bits. The first is widened before the shift, because
    // shifting a 32-bit value by 32 is undefined. Draws of 1 and 2 give 4294967298.
    const std::uint64_t seed = (std::uint64_t{device()} << 32) | device();
    out << "seed " << seed << '\n';
    return seed;
}

// Gathers all --keep names into one set of locks and stops at the first name that Add refuses.
ExploreLocks Locks(const CliOptions& options) {
    ExploreLocks locks;
    for (const std::string& name : options.keep) {
        if (!locks.Add(name)) {
            throw UsageError{"--keep takes a parameter as dump names it or a section (common, "
                             "effects, arpeggio, layer1..layer4), not \"" +
                             name + "\""};
        }
    }
    return locks;
}

// OUT of randomize and morph: a performance or SysEx file, chosen by its extension.
int PerformanceFileKindOf(const std::string& fileName) {
    if (TPerfBank::ForceExtension(fileName, PerformanceExtension) == fileName) {
        return PerformanceFileKind;
    }
    if (TPerfBank::ForceExtension(fileName, SysExExtension) == fileName) {
        return SysExFileKind;
    }
    throw UsageError{"OUT is a performance file (.SPF) or a SysEx file (.SYX): \"" + fileName +
                     "\""};
}

// A bank that writes files only, its messages on standard error.
struct FileWriter {
    explicit FileWriter(const CliOptions& options, const std::string& fileName)
        : Prompts(options.force) {
        Prompts.File = fileName;
    }
    // Prompts and Workspace must stay above Bank, which is initialized from them.
    TerminalPrompts Prompts;
    BankWorkspace Workspace;
    TPerfBank Bank{nullptr, Workspace, &Prompts};

    int Result(bool done) const { return done && !Prompts.Failed ? ExitDone : ExitFailed; }
};

// The record passes through slot 0 of a fresh bank, so it must be copied in before that slot is
// saved.
int WritePerformance(const CliOptions& options, const std::string& fileName, int kind,
                     const PerformanceRecord& record) {
    FileWriter writer(options, fileName);
    writer.Bank.CopyIn(0, record);
    return writer.Result(writer.Bank.SavePerformanceFile(0, fileName, kind));
}

} // namespace

int RunRandomize(const CliOptions& options, std::ostream& out) {
    if (!options.amount) {
        throw UsageError{"randomize needs --amount PERCENT"};
    }
    const std::string& outFile = options.arguments[1];
    const int kind = PerformanceFileKindOf(outFile);
    // The fallback of 0 is never used, because a missing --amount was refused above.
    MutationOptions mutation{.AmountPercent = Amount(options, 0), .Locks = Locks(options)};
    const PerformanceRecord from = ReadOrRefuse(options.arguments[0]);
    // Drawn once the input has been read, so a refused run prints no seed.
    mutation.Seed = Seed(options, out);
    return WritePerformance(options, outFile, kind, Mutate(from, mutation));
}

int RunMorph(const CliOptions& options, std::ostream&) {
    // A missing --at becomes -1, which the range check below refuses like any other bad value.
    const double at = options.at.value_or(-1);
    // NaN would slip past both comparisons, as each is false for it, so finiteness is tested too.
    if (!std::isfinite(at) || at < 0 || at > 1) {
        throw UsageError{"--at is a fraction from 0 (A) to 1 (B)"};
    }
    const std::string& outFile = options.arguments[2];
    const int kind = PerformanceFileKindOf(outFile);
    const PerformanceRecord a = ReadOrRefuse(options.arguments[0]);
    const PerformanceRecord b = ReadOrRefuse(options.arguments[1]);
    return WritePerformance(options, outFile, kind, MorphPair(a, b, at));
}

int RunExplore(const CliOptions& options, std::ostream& out) {
    const std::string& outFile = options.arguments[1];
    if (TPerfBank::ForceExtension(outFile, BankExtension) != outFile) {
        throw UsageError{"OUT of explore is a bank file (.SPB): \"" + outFile + "\""};
    }
    const int candidates = options.candidates.value_or(DefaultCandidates);
    if (candidates < 1 || candidates > BankSize - 1) {
        throw UsageError{"--candidates is a number from 1 to 127 (slot 1 holds IN)"};
    }
    // The default amount comes from a default ClimbOptions, which keeps that number in one place.
    ClimbOptions climb{.Candidates = candidates,
                       .AmountPercent = Amount(options, ClimbOptions{}.AmountPercent),
                       .Locks = Locks(options)};
    const PerformanceRecord start = ReadOrRefuse(options.arguments[0]);
    std::optional<PerformanceRecord> partner;
    if (options.with) {
        partner = ReadOrRefuse(*options.with);
    }
    climb.Seed = Seed(options, out);

    std::vector<PerformanceRecord> round;
    if (partner) {
        // Bred from both, as a next round is from two favourites; the favourites themselves are
        // IN (slot 1) and B (given already), so only the children follow.
        const std::array<PerformanceRecord, 2> parents = {start, *partner};
        // The round starts with its two parents, which are erased below, so two more are asked
        // for: 16 wanted means 18 made and 16 left.
        climb.Candidates = candidates + 2;
        round = NextRound(parents, climb);
        round.erase(round.begin(), round.begin() + 2);
    } else {
        round = FirstRound(start, climb);
    }
    FileWriter writer(options, outFile);
    // Prepares the whole bank first, so slots without a candidate hold an initial performance.
    // Done after the copies, it would overwrite them.
    for (int perf = 0; perf < BankSize; ++perf) {
        writer.Bank.InitPerformance(perf, true);
    }
    writer.Bank.CopyIn(0, start);
    for (std::size_t i = 0; i < round.size(); ++i) {
        // Shifted by one because IN holds index 0: the first candidate goes to slot 2. With the
        // limit of 127, the last one lands in slot 128.
        writer.Bank.CopyIn(static_cast<int>(i) + 1, round[i]);
    }
    // The false asks for a bank file and not MIDI, the same argument RunConvert sets from OUT's
    // kind.
    return writer.Result(writer.Bank.SaveBankFile(outFile, false, 1));
}

} // namespace sonvirelle::cli
