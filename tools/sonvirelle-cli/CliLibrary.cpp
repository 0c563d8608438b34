/*
 * Carries out the library commands: taking in performance files, searching, exporting matches as a
 * bank, and listing, showing and exporting set lists. A command opens a LibrarySession before it
 * touches the Store and ends with an exit status when that fails. Errors and progress go to
 * standard error, results to the stream passed in, so a script can read the results alone. Both
 * exports refuse an existing file unless forced, copy the records into a TPerfBank slot by slot
 * and save it. The set list commands that take a name share OpenSetList.
 */
#include "CliLibrary.h"

#include "BankFileFormat.h"
#include "CliCommands.h"
#include "DataPaths.h"
#include "LibraryImport.h"
#include "LibraryStore.h"
#include "ParameterDisplay.h"
#include "TPerfBank.h"
#include "TerminalPrompts.h"
#include "ValueTables.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <iomanip>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace sonvirelle::cli {

namespace {

// Qt's SQL drivers are plugins, and plugins are found through the application. The library is
// the editor's own file.
class LibrarySession {
public:
    LibrarySession() {
        // A process may have just one QCoreApplication, so one that already exists is used and App
        // stays empty.
        if (QCoreApplication::instance() == nullptr) {
            App = std::make_unique<QCoreApplication>(ArgumentCount, Arguments.data());
        }
    }

    // False, with the reason on standard error, when the database cannot be used.
    bool Open() {
        if (Store.Open(DataPaths::LibraryPath())) {
            return true;
        }
        std::cerr << "sonvirelle-cli: the library " << DataPaths::LibraryPath().toStdString()
                  << " cannot be used: " << Store.Error().toStdString() << '\n';
        return false;
    }

    // The commands use the store directly, but only after Open has returned true.
    LibraryStore Store;

private:
    // QCoreApplication goes on referring to the count and the array, so both must live as long as
    // it does. Declared before App, they are destroyed after it. A session must also stay where it
    // was made, so the helpers below take it by reference.
    int ArgumentCount = 1;
    // An argument vector ends with a null pointer, which ArgumentCount does not count.
    std::array<char*, 2> Arguments{const_cast<char*>("sonvirelle-cli"), nullptr};
    std::unique_ptr<QCoreApplication> App;
};

// Slots are stored from 0 and shown from 1 with three digits: 0 gives ":001" and 127 gives ":128".
// A negative slot stands for a place without slots and adds nothing to the line.
std::string SlotText(int slot) {
    if (slot < 0) {
        return {};
    }
    std::ostringstream text;
    text << ':' << std::setw(3) << std::setfill('0') << slot + 1;
    return text.str();
}

// One performance as the search lists it: category, name, where it was last seen.
std::string EntryLine(const LibraryEntry& entry) {
    std::ostringstream line;
    // Names are padded to 8 characters so the places line up; a longer name is not cut. The line
    // has a stream of its own, so std::left does not stay set on the caller's.
    line << CategoryCode(entry.Category) << ' ' << std::left << std::setw(8)
         << PrintableText(entry.Name.toStdString()) << ' '
         << PrintableText(entry.LastPlace.toStdString()) << SlotText(entry.LastSlot);
    return line.str();
}

// Makes one search text of the command's words, so warm and pad typed as two words search the same
// as "warm pad" in quotes.
QString JoinedWords(const std::vector<std::string>& words) {
    QStringList joined;
    for (const std::string& word : words) {
        joined.append(QString::fromStdString(word));
    }
    return joined.join(QLatin1Char(' '));
}

} // namespace

// Broken files do not keep the others out or the totals from being printed, but they do make the
// exit status ExitFailed. That status therefore does not mean that nothing was added.
int RunLibraryAdd(const CliOptions& options, std::ostream& out) {
    LibrarySession session;
    if (!session.Open()) {
        return ExitFailed;
    }
    QStringList paths;
    // Every path is checked before the import starts, so one mistyped path among ten means that
    // nothing is imported.
    for (const std::string& path : options.arguments) {
        if (!QFileInfo::exists(QString::fromStdString(path))) {
            std::cerr << "sonvirelle-cli: " << path << ": no such file or folder\n";
            return ExitFailed;
        }
        paths.append(QString::fromStdString(path));
    }
    const QStringList files = CollectPerformanceFiles(paths);
    // Progress on one line of a terminal; a script's log gets only the result.
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    const ImportReport report =
        ImportFiles(session.Store, files, [terminal](const ImportProgress& progress) {
            if (terminal) {
                // The carriage return goes back to the start of the line, so each report
                // overwrites the one before.
                std::cerr << '\r' << progress.FilesDone << '/' << progress.FilesTotal << " files, "
                          << progress.Added << " new performances" << std::flush;
            }
            return true;
        });
    // Ends the progress line; without it the first message below would be written onto that line.
    if (terminal && !files.isEmpty()) {
        std::cerr << '\n';
    }
    for (const auto& [file, reason] : report.Broken) {
        std::cerr << "sonvirelle-cli: " << PrintableText(file.toStdString()) << ": "
                  << reason.toStdString() << '\n';
    }
    if (!report.Error.isEmpty()) {
        std::cerr << "sonvirelle-cli: " << report.Error.toStdString() << '\n';
    }
    out << "files read: " << report.Progress.FilesDone
        << ", performances: " << report.Progress.Performances
        << ", new to the library: " << report.Progress.Added << '\n';
    return report.Broken.empty() && report.Error.isEmpty() ? ExitDone : ExitFailed;
}

// Finding nothing is not an error: the command prints no lines, or an empty array with --json, and
// returns ExitDone.
int RunLibrarySearch(const CliOptions& options, std::ostream& out) {
    LibrarySession session;
    if (!session.Open()) {
        return ExitFailed;
    }
    LibraryQuery query;
    query.Text = JoinedWords(options.arguments);
    query.Limit = -1; // every match
    const std::vector<LibraryEntry> entries = session.Store.Search(query);
    // Search returns just a list, so a failed search could pass for one without matches. Error()
    // tells them apart and is asked before anything is printed.
    if (!session.Store.Error().isEmpty()) {
        std::cerr << "sonvirelle-cli: " << session.Store.Error().toStdString() << '\n';
        return ExitFailed;
    }
    if (!options.json) {
        for (const LibraryEntry& entry : entries) {
            out << EntryLine(entry) << '\n';
        }
        return ExitDone;
    }
    // ordered_json keeps the keys in the order written here; plain json would sort them by name.
    auto list = nlohmann::ordered_json::array();
    for (const LibraryEntry& entry : entries) {
        auto sources = nlohmann::ordered_json::array();
        // Asked for entry by entry, and only for JSON: the plain line shows the last place alone.
        for (const LibrarySource& source : session.Store.Sources(entry.Id)) {
            sources.push_back({{"place", source.Place.toStdString()},
                               {"slot", source.Slot < 0 ? nlohmann::ordered_json()
                                                        : nlohmann::ordered_json(source.Slot + 1)},
                               {"how", SeenHowName(source.How).toStdString()},
                               {"seen", QDateTime::fromSecsSinceEpoch(source.Seen, Qt::UTC)
                                            .toString(Qt::ISODate)
                                            .toStdString()}});
        }
        // The texts go in as stored, without PrintableText, because dump escapes control
        // characters such as line breaks itself.
        list.push_back({{"name", entry.Name.toStdString()},
                        {"category", CategoryCode(entry.Category)},
                        {"tags", entry.Tags.toStdString()},
                        {"favourite", entry.Favourite},
                        {"note", entry.Note.toStdString()},
                        {"sources", std::move(sources)}});
    }
    out << list.dump(2) << '\n';
    return ExitDone;
}

// Runs the same Search as RunLibrarySearch, but QUERY is a single argument, so several words need
// quotes in the shell. The matches fill the slots from 0 in the order Search returns them.
int RunLibraryExport(const CliOptions& options, std::ostream& out) {
    const std::string& fileName = options.arguments[1];
    TerminalPrompts prompts(options.force);
    prompts.File = fileName;
    // Asked before anything is read, so a refusal costs nothing.
    if (std::filesystem::exists(TPerfBank::ForceExtension(fileName, BankExtension)) &&
        !options.force) {
        // The command ends here whatever ConfirmOverwrite returns; without --force an existing
        // file is not replaced.
        prompts.ConfirmOverwrite(fileName);
        return ExitFailed;
    }
    LibrarySession session;
    if (!session.Open()) {
        return ExitFailed;
    }
    LibraryQuery query;
    query.Text = QString::fromStdString(options.arguments[0]);
    // Asks for no more matches than a bank has slots, so the copying loop below stays within the
    // bank. Further matches are left out.
    query.Limit = BankSize;
    const std::vector<LibraryEntry> entries = session.Store.Search(query);
    if (entries.empty()) {
        std::cerr << "sonvirelle-cli: no performance of the library matches \""
                  << options.arguments[0] << "\"; nothing was saved\n";
        return ExitFailed;
    }
    // Declared before the bank, as prompts is, so both outlive the bank that is handed them.
    BankWorkspace workspace;
    TPerfBank bank(nullptr, workspace, &prompts);
    for (std::size_t slot = 0; slot < entries.size(); ++slot) {
        bank.CopyIn(static_cast<int>(slot), entries[slot].Record);
    }
    // The save counts as done only when SaveBankFile returns true and prompts has recorded no
    // failure.
    if (!bank.SaveBankFile(fileName, false, 0) || prompts.Failed) {
        return ExitFailed;
    }
    out << entries.size() << " performances saved to "
        << TPerfBank::ForceExtension(fileName, BankExtension) << '\n';
    return ExitDone;
}

namespace {

// The set list the command names, or none with the reason on standard error.
std::optional<SetList> NamedSetList(LibrarySession& session, const std::string& name) {
    std::optional<SetList> list = session.Store.FindSetList(QString::fromStdString(name));
    if (!list) {
        std::cerr << "sonvirelle-cli: the library has no set list called \"" << PrintableText(name)
                  << "\"";
        // Names the lists there are, to help with a typing mistake: with Gig and Studio the
        // message ends in "; it has Gig, Studio".
        std::string names;
        for (const SetListSummary& known : session.Store.SetLists()) {
            names += (names.empty() ? "" : ", ") + PrintableText(known.Name.toStdString());
        }
        std::cerr << (names.empty() ? std::string("; it has none") : "; it has " + names) << '\n';
    }
    return list;
}

// Opens the library and reads the set list the command names into `list`; the exit status of a
// command that cannot go on otherwise.
int OpenSetList(LibrarySession& session, const std::string& name, std::optional<SetList>& list) {
    // An unusable database gives ExitFailed and an unknown name ExitUsage; the reason has been
    // written by then, so callers just return the status. After ExitDone the list holds a value
    // and is used without another check.
    if (!session.Open()) {
        return ExitFailed;
    }
    list = NamedSetList(session, name);
    return list ? ExitDone : ExitUsage;
}

} // namespace

// Prints lines such as "Gig (1 entry)" or "Gig (12 entries)". A library without set lists prints
// nothing and still returns ExitDone.
int RunSetListList(const CliOptions&, std::ostream& out) {
    LibrarySession session;
    if (!session.Open()) {
        return ExitFailed;
    }
    const std::vector<SetListSummary> lists = session.Store.SetLists();
    if (!session.Store.Error().isEmpty()) {
        std::cerr << "sonvirelle-cli: " << session.Store.Error().toStdString() << '\n';
        return ExitFailed;
    }
    for (const SetListSummary& list : lists) {
        out << PrintableText(list.Name.toStdString()) << " (" << list.Count
            << (list.Count == 1 ? " entry)\n" : " entries)\n");
    }
    return ExitDone;
}

int RunSetListShow(const CliOptions& options, std::ostream& out) {
    LibrarySession session;
    std::optional<SetList> list;
    if (const int opened = OpenSetList(session, options.arguments[0], list); opened != ExitDone) {
        return opened;
    }
    for (std::size_t position = 0; position < list->Entries.size(); ++position) {
        // Positions count from 1 in three columns. std::right is set on every line, so alignment
        // left on the caller's stream does not matter.
        out << std::right << std::setw(3) << position + 1 << ' '
            << EntryLine(list->Entries[position]) << '\n';
    }
    return ExitDone;
}

// A bank file, the set list's first entry in slot 1: loaded into a bank (or sent to a user bank)
// it holds the set in order. A set longer than a bank is refused, never cut short.
int RunSetListExport(const CliOptions& options, std::ostream& out) {
    // Worked out once at the start, so the check, the save and the final message all use the same
    // name.
    const std::string fileName = TPerfBank::ForceExtension(options.arguments[1], BankExtension);
    LibrarySession session;
    std::optional<SetList> list;
    if (const int opened = OpenSetList(session, options.arguments[0], list); opened != ExitDone) {
        return opened;
    }
    const std::string name = PrintableText(list->Name.toStdString());
    // The list is judged before the file, so an empty or overlong list gives ExitUsage whether or
    // not the file exists.
    if (list->Entries.empty()) {
        std::cerr << "sonvirelle-cli: the set list \"" << name
                  << "\" is empty; nothing was saved\n";
        return ExitUsage;
    }
    // A list of exactly BankSize entries still passes; one more is refused. The cast keeps the
    // comparison between unsigned numbers.
    if (list->Entries.size() > static_cast<std::size_t>(BankSize)) {
        std::cerr << "sonvirelle-cli: the set list \"" << name << "\" has " << list->Entries.size()
                  << " entries and a bank file holds " << BankSize << "; nothing was saved\n";
        return ExitUsage;
    }
    TerminalPrompts prompts(options.force);
    prompts.File = fileName;
    if (std::filesystem::exists(fileName) && !options.force) {
        prompts.ConfirmOverwrite(fileName);
        return ExitFailed;
    }
    BankWorkspace workspace;
    TPerfBank bank(nullptr, workspace, &prompts);
    for (std::size_t slot = 0; slot < list->Entries.size(); ++slot) {
        // Slots follow the position in the list: position 0 goes to slot 0, shown as slot 1, and
        // an entry listed twice would take two slots.
        bank.CopyIn(static_cast<int>(slot), list->Entries[slot].Record);
    }
    if (!bank.SaveBankFile(fileName, false, 0) || prompts.Failed) {
        return ExitFailed;
    }
    out << list->Entries.size() << " performances of \"" << name << "\" saved to " << fileName
        << '\n';
    return ExitDone;
}

} // namespace sonvirelle::cli
