/*
 * Carries out the commands that list MIDI ports, receive a user bank into a file and send a file
 * to a user bank. A receive and a send both turn the options into TransferOptions, prepare a bank
 * in memory and give it to Transfer, which opens the connection, runs the engine and hands back a
 * result for Report to turn into a message and an exit code. A send reads its file before a port
 * is opened, and a receive writes its file only after the outcome is Done. Progress and port names
 * go to the stream passed in, messages to standard error.
 */
#include "CliTransfers.h"

#include "BankBackups.h"
#include "BankFileFormat.h"
#include "CliCommands.h"
#include "CliMidi.h"
#include "DataPaths.h"
#include "FileBackups.h"
#include "InstrumentSearch.h"
#include "KnownUserBanksFile.h"
#include "TerminalPrompts.h"
#include "VoiceCatalogue.h"

#include <filesystem>
#include <iostream>
#include <unistd.h>

namespace sonvirelle::cli {

namespace {

constexpr int ProgressBarWidth = 32;

MidiChoice ChoiceOf(const CliOptions& options) {
    return {options.api, options.inPort, options.outPort, options.emulator};
}

int UserBankOf(const CliOptions& options) {
    if (!options.userBank) {
        throw UsageError{options.command + " needs --user-bank 1 or 2"};
    }
    return *options.userBank;
}

// The slots --from and --to choose, 0-based; the whole bank without them.
std::vector<int> SlotsOf(const CliOptions& options) {
    // A missing end falls back to the end of the bank, and equal ends choose a single slot. With
    // --from 5 --to 8 the range becomes 4 to 7, since the engine counts from 0.
    const int first = options.from.value_or(1);
    const int last = options.to.value_or(BankSize);
    if (first > last) {
        throw UsageError{"--from must not come after --to"};
    }
    return TransferOptions::Range(first - 1, last - 1);
}

// A bar that redraws itself on a terminal, one line per slot anywhere else.
class ProgressReport {
public:
    // The check looks at the process's standard output, not at the stream, so it fits as long as
    // Out is std::cout, which is what main passes.
    explicit ProgressReport(std::ostream& out) : Out(out), Terminal(::isatty(STDOUT_FILENO) == 1) {}
    ~ProgressReport() { EndLine(); }

    void Show(const std::string& step, int slot, int done, int total) {
        if (!Terminal) {
            // Flushed after each slot, so that a program reading through a pipe sees the line at
            // once.
            Out << ThreeDigits(slot + 1) << ' ' << step << '\n' << std::flush;
            return;
        }
        // Multiplies before dividing to keep the integer result exact enough: 48 of 128 gives 12
        // filled cells. A total of 0 draws a full bar instead of dividing by it. done must stay
        // within 0..total, or one of the two string lengths below would go negative before its
        // cast.
        const int filled = total > 0 ? done * ProgressBarWidth / total : ProgressBarWidth;
        // The carriage return redraws over the previous bar, and the trailing spaces wipe up to
        // three characters left by a longer step name.
        Out << '\r' << '[' << std::string(static_cast<std::size_t>(filled), '#')
            << std::string(static_cast<std::size_t>(ProgressBarWidth - filled), '.') << "] " << done
            << '/' << total << ' ' << step << "   " << std::flush;
        Open = true;
    }

    void EndLine() {
        if (Open) {
            Out << '\n';
            Open = false;
        }
    }

private:
    std::ostream& Out;
    bool Terminal;
    bool Open = false;
};

// There is no default label, so a compiler that warns about unhandled enumerators points here when
// TransferOutcome grows.
std::string OutcomeText(const TransferResult& result) {
    switch (result.Outcome) {
    case TransferOutcome::Done:
        return "done";
    case TransferOutcome::TimedOut:
        return "the instrument did not answer";
    case TransferOutcome::WrongBlockSize:
        return "the instrument answered with a block of the wrong size";
    case TransferOutcome::Garbled:
        return "an answer of the instrument arrived garbled (its check byte does not fit its "
               "data)";
    case TransferOutcome::LinkLost:
        return result.Problem;
    case TransferOutcome::BackupFailed:
        return "the backup could not be saved in " + DataPaths::BackupFolder().toStdString() +
               "; nothing was sent";
    case TransferOutcome::Differs:
        return "these slots read back differently after two sends: " +
               DescribeSlots(result.SlotsDiffering);
    }
    return {};
}

// What the user banks are known to hold, shared with the editor: its "Send changes" relies on
// it, so a send forgets its slots before the first byte leaves and learns what it proved.
class KnownBanksNote {
public:
    explicit KnownBanksNote(const std::string& port)
        : Port(QString::fromStdString(port)), File(KnownUserBanksFile::DefaultPath()) {}

    // A false makes Transfer return before the engine starts, which is what keeps the words
    // "nothing was sent" true.
    bool ForgetBeforeSending(const TransferOptions& transfer) const {
        if (File.ForgetBeforeSending(Port, transfer)) {
            return true;
        }
        std::cerr << "sonvirelle-cli: what User-" << transfer.UserBank
                  << " holds could not be noted in " << File.Where().toStdString()
                  << "; nothing was sent\n";
        return false;
    }

    // A failure here is only a warning: the transfer has already ended, and its result stands.
    void Learn(const TPerfBank& bank, const TransferOptions& transfer,
               const TransferResult& result) const {
        if (!File.Learn(Port, bank, transfer, result)) {
            std::cerr << "sonvirelle-cli: " << File.Where().toStdString()
                      << " could not be written\n";
        }
    }

private:
    QString Port;
    KnownUserBanksFile File;
};

// Runs one transfer of bank to its end over the chosen ports; nothing when they cannot be
// opened or a send cannot begin.
std::optional<TransferResult> Transfer(const CliOptions& options, std::ostream& out,
                                       TPerfBank& bank, const TransferOptions& transfer,
                                       bool sending) {
    std::string problem;
    const auto connection = MidiConnection::Open(ChoiceOf(options), problem);
    if (!connection) {
        std::cerr << "sonvirelle-cli: " << problem << '\n';
        return std::nullopt;
    }
    const KnownBanksNote known(connection->OutputName());
    // Only a send changes what the instrument holds, so a receive skips the forgetting but still
    // learns at its end.
    if (sending && !known.ForgetBeforeSending(transfer)) {
        return std::nullopt;
    }
    LoopClock clock;
    BankTransfer engine(*connection, clock);
    bank.Port = connection.get();
    bank.ShowProgress = false;
    ProgressReport progress(out);
    engine.OnProgress = [&](const std::string& step, int slot, int done, int total) {
        progress.Show(step, slot, done, total);
    };
    engine.SendProblem = [&](int slot) { return connection->SendProblem(slot); };
    // The slot list is ignored, because the backup bank is handed over whole.
    engine.OnBackup = [](TPerfBank& backup, const std::vector<int>&, int userBank) {
        return BankBackups(DataPaths::BackupFolder().toStdString()).Save(backup, userBank);
    };
    // Stays empty until OnFinished fills it. The callbacks hold references to locals of this
    // function, so the engine must not outlive it.
    std::optional<TransferResult> result;
    engine.OnFinished = [&](const TransferResult& finished) {
        result = finished;
        known.Learn(bank, transfer, finished);
    };
    // All callbacks are set before this point, so an end reported right at the start is not lost.
    if (sending) {
        engine.Send(bank, transfer);
    } else {
        engine.Receive(bank, transfer);
    }
    connection->Run(engine, clock);
    progress.EndLine();
    // The bank belongs to the caller and outlives the connection, so the pointer is cleared before
    // the connection is destroyed on return.
    bank.Port = nullptr;
    return result;
}

// Throws UsageError for a missing user bank or a reversed range. Both commands call it before they
// touch a file or a port, so wrong usage has no side effects.
TransferOptions TransferOf(const CliOptions& options) {
    TransferOptions transfer;
    transfer.UserBank = UserBankOf(options);
    transfer.Slots = SlotsOf(options);
    transfer.Retries = options.retries;
    transfer.Backup = !options.noBackup;
    transfer.Verify = !options.noVerify;
    return transfer;
}

// Success is reported on standard error too, which leaves standard output to the progress. notDone
// is printed only when the result lists unfinished slots.
int Report(const TransferResult& result, const std::string& done, const std::string& notDone) {
    if (result.Outcome == TransferOutcome::Done) {
        std::cerr << done << '\n';
        return ExitDone;
    }
    std::cerr << "sonvirelle-cli: " << OutcomeText(result) << '\n';
    if (!result.SlotsNotDone.empty()) {
        std::cerr << notDone << DescribeSlots(result.SlotsNotDone) << '\n';
    }
    return ExitFailed;
}

// The bank a receive fills: the one the file holds when only some slots come (the others stay
// as they are), else an empty one. False, with the reason, when the file cannot be read.
bool StartingBank(TPerfBank& bank, const std::string& file, bool keepTheFile) {
    if (keepTheFile) {
        if (bank.LoadBankFile(file)) {
            return true;
        }
        std::cerr << "sonvirelle-cli: the slots received would replace part of " << file
                  << ", which cannot be read as a bank; nothing was received\n";
        return false;
    }
    for (int slot = 0; slot < BankSize; ++slot) {
        bank.InitPerformance(slot, true);
    }
    return true;
}

// A copy of a file about to be written over goes to the backups folder, as the editor keeps it;
// without one the file stays as it is.
bool KeepReplacedFile(const std::string& file) {
    // Keep answers with an empty string on success and with the reason otherwise.
    const QString problem =
        FileBackups::Keep(QString::fromStdString(file), DataPaths::BackupFolder());
    if (problem.isEmpty()) {
        return true;
    }
    std::cerr << "sonvirelle-cli: no copy of " << file << " could be kept ("
              << problem.toStdString() << "); it was not written over\n";
    return false;
}

} // namespace

int RunPorts(const CliOptions& options, std::ostream& out) {
    std::string problem;
    const auto system = OpenMidiSystem(ChoiceOf(options), problem);
    if (!system) {
        std::cerr << "sonvirelle-cli: " << problem << '\n';
        return ExitFailed;
    }
    if (options.detect) {
        const auto found = SearchInstrumentWaiting(*system);
        if (!found) {
            std::cerr << "sonvirelle-cli: no MIDI port answered as the instrument\n";
            return ExitFailed;
        }
        // Uses the same "in" and "out" prefixes as the full listing below, so a script can parse
        // both alike.
        out << "in  " << found->Input << "\nout " << found->Output << '\n';
        return ExitDone;
    }
    for (const std::string& name : system->InputNames()) {
        out << "in  " << name << '\n';
    }
    for (const std::string& name : system->OutputNames()) {
        out << "out " << name << '\n';
    }
    return ExitDone;
}

int RunReceive(const CliOptions& options, std::ostream& out) {
    const std::string& fileName = options.arguments[0];
    // The existence check, the loading and the kept copy all use the name with the bank extension
    // forced on, not the name as typed.
    const std::string target = TPerfBank::ForceExtension(fileName, BankExtension);
    const TransferOptions transfer = TransferOf(options);
    TerminalPrompts prompts(options.force);
    prompts.File = fileName;
    const bool replacing = std::filesystem::exists(target);
    // Asked before the instrument is, so a refusal costs nothing.
    if (replacing && !options.force) {
        // Called for its message alone: without --force the answer is always no.
        prompts.ConfirmOverwrite(fileName);
        return ExitFailed;
    }
    BankWorkspace workspace;
    TPerfBank bank(nullptr, workspace, &prompts);
    // An existing file is loaded only for a partial receive. With --from 5 --to 8 four slots
    // arrive and the other 124 come from the file; a whole bank starts from initialised slots.
    if (!StartingBank(bank, target, replacing && transfer.Slots.size() < BankSize)) {
        return ExitFailed;
    }
    const auto result = Transfer(options, out, bank, transfer, false);
    if (!result) {
        return ExitFailed;
    }
    if (result->Outcome != TransferOutcome::Done) {
        return Report(*result, "", "slots not received: ");
    }
    // The copy is made only after everything has arrived, so a failed transfer leaves no needless
    // copy behind.
    if (replacing && !KeepReplacedFile(target)) {
        return ExitFailed;
    }
    if (!bank.SaveBankFile(fileName, false, 0)) {
        return ExitFailed;
    }
    return Report(*result,
                  "received " + DescribeSlots(result->SlotsDone) + " of User-" +
                      std::to_string(transfer.UserBank) + " into " + fileName,
                  "");
}

int RunSend(const CliOptions& options, std::ostream& out) {
    const std::string& fileName = options.arguments[0];
    const TransferOptions transfer = TransferOf(options);
    // A name that already carries the extension comes back unchanged, so any difference means
    // another kind of file.
    if (TPerfBank::ForceExtension(fileName, BankExtension) != fileName) {
        throw UsageError{"send takes a bank file (" + std::string(BankExtension) + "), not \"" +
                         fileName + "\""};
    }
    TerminalPrompts prompts(false);
    prompts.File = fileName;
    BankWorkspace workspace;
    TPerfBank bank(nullptr, workspace, &prompts);
    // Loaded before Transfer, so an unreadable file ends the command with no port opened.
    if (!bank.LoadBankFile(fileName)) {
        return ExitFailed;
    }
    const auto result = Transfer(options, out, bank, transfer, true);
    if (!result) {
        return ExitFailed;
    }
    return Report(*result,
                  "sent " + DescribeSlots(result->SlotsDone) + " to User-" +
                      std::to_string(transfer.UserBank) + (transfer.Verify ? " and verified" : ""),
                  "slots not sent: ");
}

} // namespace sonvirelle::cli
