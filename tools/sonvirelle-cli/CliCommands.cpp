/*
 * Runs one command of the tool. RunCommand looks the command's name up in a table and calls the
 * matching function, which writes its result to the given stream and returns an exit code.
 * Commands that read a file here take its FileKind from the name, load it into a Session's bank
 * and then query or save that bank. The sysex command needs no file: it edits a bank whose port
 * records the frames. ReadPerformance serves diff as well as callers outside, and parses the
 * FILE:N form. Wrong usage is thrown as UsageError, while a failed operation comes back as a code.
 */
#include "CliCommands.h"

#include "MessageDecoder.h"
#include "ParameterDisplay.h"
#include "PerformanceDifferences.h"

#include "BankFileFormat.h"
#include "CliExplore.h"
#include "CliLibrary.h"
#include "CliMonitor.h"
#include "CliTransfers.h"
#include "TPerfBank.h"
#include "TerminalPrompts.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <vector>

namespace sonvirelle::cli {

namespace {

enum class FileKind { Bank, Performance, SysEx, Midi, Unsupported };

// Judges by the name alone and never opens the file. A name has an extension when forcing that
// extension on it changes nothing, so TPerfBank::ForceExtension decides what counts as a match.
FileKind KindOf(const std::string& fileName) {
    // The keys are views, so the extension constants must outlive this static map.
    static const std::map<std::string_view, FileKind> kinds = {
        {BankExtension, FileKind::Bank},
        {PerformanceExtension, FileKind::Performance},
        {SysExExtension, FileKind::SysEx},
        {MidiExtension, FileKind::Midi}};
    for (const auto& [extension, kind] : kinds) {
        if (TPerfBank::ForceExtension(fileName, extension) == fileName) {
            return kind;
        }
    }
    return FileKind::Unsupported;
}

// The two-character codes of the 23 performance categories.
constexpr std::array<const char*, 23> CategoryCodes = {
    "--", "Pf", "Cp", "Or", "Gt", "Ba", "St", "En", "Br", "Rd", "Pi", "Ld",
    "Pd", "Fx", "Et", "Pc", "Se", "Dr", "Sc", "Vo", "Co", "Wv", "Sq"};

std::string CategoryCode(int category) {
    return category >= 0 && category < static_cast<int>(CategoryCodes.size())
               ? CategoryCodes[static_cast<std::size_t>(category)]
               : "??";
}

// Takes a slot counted from 0 and prints it counted from 1: 0 gives "001" and 127 gives "128".
std::string ThreeDigitSlot(int perf) {
    std::ostringstream text;
    text << std::setw(3) << std::setfill('0') << perf + 1;
    return text.str();
}

void NotSupported(TerminalPrompts& prompts) {
    prompts.ShowBankError("Filetype is not supported!");
}

// A bank and the user it reports to, with one file read into it.
class Session {
public:
    explicit Session(const CliOptions& options) : Prompts(options.force) {}

    // Prompts and Workspace must stay declared above Bank, whose initializer uses both. Members
    // are built in this order and destroyed in reverse, so the bank goes first.
    TerminalPrompts Prompts;
    BankWorkspace Workspace;
    // The null is the place of the MIDI port, so this bank has none. RunSysEx passes a
    // FrameCollector there instead.
    TPerfBank Bank{nullptr, Workspace, &Prompts};

    // Reads a bank file, or a performance or SysEx file into slot 0.
    bool Load(const std::string& fileName, FileKind kind) {
        // Set before reading, so that it is in place for whatever the bank reports during the
        // load.
        Prompts.File = fileName;
        switch (kind) {
        case FileKind::Bank:
            return Bank.LoadBankFile(fileName);
        case FileKind::Performance:
        case FileKind::SysEx:
            return Bank.LoadPerformanceFile(0, fileName);
        // MIDI is an output format only: RunConvert can save a bank as MIDI, but no command loads
        // one through here.
        case FileKind::Midi:
        case FileKind::Unsupported:
            break;
        }
        NotSupported(Prompts);
        return false;
    }

    // Success needs both a true return and no failure noted by the prompts along the way.
    int Result(bool done) const { return done && !Prompts.Failed ? ExitDone : ExitFailed; }
};

// The slot a command works on: --slot for a bank file, slot 0 for a single performance.
int ChosenSlot(const CliOptions& options, FileKind kind) {
    // Even --slot 1 is refused for a single performance, since the test is whether the option was
    // given and not its value.
    if (kind != FileKind::Bank && options.slot) {
        throw UsageError{"--slot applies to bank files only"};
    }
    // Options count slots from 1 and the bank counts from 0: --slot 5 gives 4, and no option gives
    // 0.
    return options.slot.value_or(1) - 1;
}

int RunInfo(const CliOptions& options, std::ostream& out) {
    Session session(options);
    const std::string& fileName = options.arguments[0];
    const FileKind kind = KindOf(fileName);
    if (!session.Load(fileName, kind)) {
        return ExitFailed;
    }
    // A file that is not a bank was loaded into slot 0 alone, so just that slot is listed.
    const int count = kind == FileKind::Bank ? BankSize : 1;
    for (int perf = 0; perf < count; ++perf) {
        out << ThreeDigitSlot(perf) << ' ' << CategoryCode(session.Bank.GetCategory(perf)) << ' '
            << PrintableText(session.Bank.GetPerfName(perf)) << '\n';
    }
    return ExitDone;
}

// Accepts bank to bank or MIDI, and bank, performance or SysEx to performance or SysEx. The option
// checks come before the load, so a wrong combination throws before any file is read or written.
int RunConvert(const CliOptions& options, std::ostream&) {
    Session session(options);
    const std::string& in = options.arguments[0];
    const std::string& out = options.arguments[1];
    const FileKind from = KindOf(in);
    const FileKind to = KindOf(out);
    if (options.userBank && to != FileKind::Midi) {
        throw UsageError{"--user-bank applies to a MIDI file as OUT only"};
    }
    const bool bankToBank =
        from == FileKind::Bank && (to == FileKind::Bank || to == FileKind::Midi);
    const bool toPerformance = to == FileKind::Performance || to == FileKind::SysEx;
    // Without this check ChosenSlot would quietly fall back to the first slot of the bank.
    if (from == FileKind::Bank && toPerformance && !options.slot) {
        throw UsageError{"--slot chooses the performance to take out of a bank"};
    }
    if (bankToBank && options.slot) {
        throw UsageError{"--slot does not apply to a whole bank"};
    }
    // Throws for --slot with a single performance, so that mistake is told before an unsupported
    // pair of files.
    const int perf = ChosenSlot(options, from);
    if (!bankToBank && !(toPerformance && from != FileKind::Midi)) {
        // Names the file that rules the conversion out: IN when its kind cannot be read, otherwise
        // OUT. For a performance converted to a bank, that is OUT.
        session.Prompts.File = from == FileKind::Unsupported || from == FileKind::Midi ? in : out;
        NotSupported(session.Prompts);
        return ExitFailed;
    }
    if (!session.Load(in, from)) {
        return ExitFailed;
    }
    // Load left IN as the current file; from here on messages concern OUT.
    session.Prompts.File = out;
    // The user bank falls back to 1. A value given by the user gets here only with a MIDI file as
    // OUT, because other kinds were refused above.
    const bool saved =
        bankToBank
            ? session.Bank.SaveBankFile(out, to == FileKind::Midi, options.userBank.value_or(1))
            : session.Bank.SavePerformanceFile(
                  perf, out, to == FileKind::SysEx ? SysExFileKind : PerformanceFileKind);
    return session.Result(saved);
}

// Collects the frames a bank sends instead of sending them.
class FrameCollector : public MidiLink {
public:
    // One entry for each SendLongMsg call, in sending order.
    std::vector<std::vector<std::uint8_t>> Frames;
    void SendLongMsg(std::span<const std::uint8_t> message) override {
        // The span only views the sender's bytes, so they are copied to last beyond the call.
        Frames.emplace_back(message.begin(), message.end());
    }
    // Nothing to do, since the collector keeps no hold on the buffers it is given.
    void ReleaseSysEx(std::span<std::uint8_t>) override {}
};

// Accepts the text only if all of it is one decimal number within the row's range. from_chars
// stops at the first character it cannot use, so the end check is what refuses "12x"; an empty
// text or a number too big for int sets the error instead.
int ParseValue(const std::string& text, const ParameterDescriptor& row) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < row.MinimumValue() ||
        value > row.MaximumValue()) {
        throw UsageError{std::string(row.name) + " takes a number from " +
                         std::to_string(row.MinimumValue()) + " to " +
                         std::to_string(row.MaximumValue()) + ", not \"" + text + "\""};
    }
    return value;
}

// The index a parameter is addressed with: the layer, the knob or Assign 2 slot, or the scene
// knob; 0 for plain common parameters.
int ParameterIndex(const CliOptions& options, const ParameterDescriptor& row) {
    const std::string name(row.name);
    if (row.scope == Scope::Layer) {
        if (options.allLayers && !row.allLayers) {
            throw UsageError{name + " has no all-layers form"};
        }
        if (!options.allLayers && !options.layer) {
            throw UsageError{name + " needs --layer or --all-layers"};
        }
        // With --all-layers alone the index is 1, and RunSysEx passes the all-layers flag to
        // SetParam beside it.
        return options.layer.value_or(1);
    }
    if (options.layer || options.allLayers) {
        throw UsageError{name + " is not a layer parameter"};
    }
    // Comes before the general --scene check because this is the one parameter that takes a scene.
    // Its two numbers are folded into a single index.
    if (row.param == Param::SceneKnob) {
        if (!options.scene || !options.index) {
            throw UsageError{"SceneKnob needs --scene and --index (the knob)"};
        }
        return TPerfBank::SceneKnobIndex(*options.scene, *options.index);
    }
    if (options.scene) {
        throw UsageError{"--scene applies to SceneKnob only"};
    }
    // Plain common parameters skip this block and reach the last check, which refuses an index
    // they could not use.
    if (row.scope == Scope::CommonIndexed) {
        if (!options.index || !row.IsValidIndex(*options.index)) {
            throw UsageError{name + " needs --index from 1 to " + std::to_string(row.indexCount)};
        }
        return *options.index;
    }
    if (options.index) {
        throw UsageError{name + " takes no --index"};
    }
    return 0;
}

// Makes one edit on a bank that has a port but no loaded file, then prints the frames the edit
// sent, one per line. The port and workspace are declared first because the bank is built on them.
int RunSysEx(const CliOptions& options, std::ostream& out) {
    FrameCollector port;
    BankWorkspace workspace;
    TPerfBank bank(&port, workspace);
    const std::string& name = options.arguments[0];
    const std::string& value = options.arguments[1];
    const int perf = options.slot.value_or(1) - 1;
    // The name is text, so it bypasses the catalogue lookup and the numeric parsing.
    if (name == "PerfName") {
        bank.SetPerfName(perf, value);
    } else {
        const auto param = FindParameter(name);
        if (!param) {
            throw UsageError{"unknown parameter \"" + name + "\""};
        }
        const ParameterDescriptor& row = Describe(*param);
        const int index = ParameterIndex(options, row);
        bank.SetParam(*param, perf, index, options.allLayers, ParseValue(value, row));
    }
    // Base, case and fill stay set on the stream, but a width lasts for one item and is therefore
    // set again for each byte.
    out << std::uppercase << std::hex << std::setfill('0');
    for (const auto& frame : port.Frames) {
        for (std::size_t i = 0; i < frame.size(); ++i) {
            // The cast makes the byte print as a number and not as a character: 10 comes out as
            // "0A".
            out << (i == 0 ? "" : " ") << std::setw(2) << static_cast<int>(frame[i]);
        }
        out << '\n';
    }
    return ExitDone;
}

// One parameter's value, or the list of its values per layer, knob or slot.
nlohmann::ordered_json JsonValue(TPerfBank& bank, const ParameterDescriptor& row, int perf) {
    if (row.scope == Scope::Common) {
        return bank.GetParam(row.param, perf);
    }
    // Made as an array explicitly, so that a row with no indexes would give [] and not null.
    auto list = nlohmann::ordered_json::array();
    // Indexes start at 1, so the first list element belongs to layer, knob or slot 1.
    for (int index = 1; index <= row.indexCount; ++index) {
        list.push_back(bank.GetParam(row.param, perf, index));
    }
    return list;
}

int RunDump(const CliOptions& options, std::ostream& out) {
    Session session(options);
    const std::string& fileName = options.arguments[0];
    const FileKind kind = KindOf(fileName);
    // Checked before the load, so a misplaced --slot is a usage error whatever the file holds.
    const int perf = ChosenSlot(options, kind);
    if (!session.Load(fileName, kind)) {
        return ExitFailed;
    }
    // Ordered, so the parameters come in catalogue order.
    nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
    for (const ParameterDescriptor& row : ParameterCatalogue()) {
        parameters[std::string(row.name)] = JsonValue(session.Bank, row, perf);
    }
    // nlohmann/json turns a braced list into an object only if each element is a pair starting
    // with a string. An entry of another shape would make the whole dump an array.
    const nlohmann::ordered_json dump = {
        {"slot", perf + 1},
        // Loaded records hold 7-bit bytes only, so the name is valid UTF-8 as it stands.
        {"PerfName", session.Bank.GetPerfName(perf)},
        {"parameters", std::move(parameters)}};
    out << dump.dump(2) << '\n';
    return ExitDone;
}

// Each word is one message; when a word alone is no message (a frame written with blanks, as
// "F0 43 10 ..."), all the words together are one.
int RunDecode(const CliOptions& options, std::ostream& out) {
    std::vector<std::vector<std::uint8_t>> messages;
    for (const std::string& word : options.arguments) {
        // One bad word ends the command before anything is decoded or printed.
        auto bytes = ParseHexText(word);
        if (!bytes) {
            std::cerr << "sonvirelle-cli: \"" << word << "\" is not hex\n";
            return ExitFailed;
        }
        messages.push_back(std::move(*bytes));
    }
    // A single byte below F8 shows that a frame was split at its blanks, so "F0" "43" "10" become
    // one message. One such word joins all of them, including any F8 among them.
    const bool oneMessage = std::ranges::any_of(messages, [](const auto& bytes) {
        return bytes.size() == 1 && bytes[0] < 0xF8; // only a real-time byte stands alone
    });
    if (oneMessage) {
        std::vector<std::uint8_t> joined;
        for (const auto& bytes : messages) {
            joined.insert(joined.end(), bytes.begin(), bytes.end());
        }
        messages = {joined};
    }
    // A malformed message does not stop the loop: each line is still printed, and the exit code
    // tells of it at the end.
    bool malformed = false;
    for (const auto& bytes : messages) {
        const DecodedMessage decoded = DecodeMessage(bytes);
        malformed = malformed || decoded.Malformed;
        out << decoded.Line << '\n';
    }
    return malformed ? ExitFailed : ExitDone;
}

// diff's exit codes: the performances are equal, they differ, or one could not be read.
constexpr int ExitEqual = 0;
constexpr int ExitDifferent = 1;
// Has the same number as ExitUsage, just as ExitDifferent has that of ExitFailed, so a script must
// read diff's codes by diff's own meaning.
constexpr int ExitUnreadable = 2;

nlohmann::ordered_json DifferenceJson(const ParameterDifference& difference) {
    nlohmann::ordered_json entry = {{"name", difference.Name}};
    if (!difference.Where.empty()) {
        entry["where"] = difference.Where;
    }
    // An entry gets a layer or an index, never both, and neither when both are 0.
    if (difference.Layer() != 0) {
        entry["layer"] = difference.Layer();
    } else if (difference.Index != 0) {
        entry["index"] = difference.Index;
    }
    entry["a"] = difference.Before;
    entry["b"] = difference.After;
    // A performance name is text and has no numeric values to list.
    if (difference.Name != "PerfName") {
        entry["values"] = {difference.BeforeValue, difference.AfterValue};
    }
    return entry;
}

int RunDiff(const CliOptions& options, std::ostream& out) {
    // Both sides are read before either is checked, so two bad arguments are both reported in one
    // run.
    const auto a = ReadPerformance(options.arguments[0]);
    const auto b = ReadPerformance(options.arguments[1]);
    if (!a || !b) {
        return ExitUnreadable;
    }
    const std::vector<ParameterDifference> differences = PerformanceDifferences(*a, *b);
    if (options.json) {
        // Equal performances still print a valid document, the empty list [].
        auto list = nlohmann::ordered_json::array();
        for (const ParameterDifference& difference : differences) {
            list.push_back(DifferenceJson(difference));
        }
        out << list.dump(2) << '\n';
    } else {
        for (const ParameterDifference& difference : differences) {
            out << difference.Line() << '\n';
        }
    }
    return differences.empty() ? ExitEqual : ExitDifferent;
}

} // namespace

// Splits the argument, checks that the slot suits the kind of file, then loads the file into a
// Session of its own and copies the one record out. "A.SPB:12" reads file A.SPB and copies index
// 11.
std::optional<PerformanceRecord> ReadPerformance(const std::string& argument) {
    std::string fileName = argument;
    std::optional<int> slot;
    // Only a last colon followed by nothing but digits marks a slot. Other colons, such as the one
    // after a drive letter, stay part of the file name.
    const std::size_t colon = argument.rfind(':');
    if (colon != std::string::npos && colon + 1 < argument.size() &&
        argument.find_first_not_of("0123456789", colon + 1) == std::string::npos) {
        fileName = argument.substr(0, colon);
        int number = 0;
        const auto [end, error] =
            std::from_chars(argument.data() + colon + 1, argument.data() + argument.size(), number);
        // A number too big for int becomes 0, which the range check below refuses. It is thus
        // reported as a bad slot and not taken for part of the name.
        slot = error == std::errc{} && end == argument.data() + argument.size() ? number : 0;
    }
    const FileKind kind = KindOf(fileName);
    const auto fail = [&](const std::string& problem) {
        std::cerr << "sonvirelle-cli: " << argument << ": " << problem << '\n';
        return std::nullopt;
    };
    if (kind == FileKind::Bank && !slot) {
        return fail("a bank holds 128 performances: name one as " + fileName + ":N");
    }
    if (slot && kind != FileKind::Bank) {
        return fail("only a bank file has slots");
    }
    if (slot && !IsValidSlot(*slot - 1)) {
        return fail("slots are 1..128");
    }
    // Default options, since this function is given none; the user's --force does not reach this
    // session.
    Session session(CliOptions{});
    if (!session.Load(fileName, kind)) {
        return std::nullopt;
    }
    const int perf = slot.value_or(1) - 1;
    PerformanceRecord record{};
    session.Bank.CopyOut(perf, record);
    // Applies to single files too, which are then reported as slot 1.
    if (IsEmptyPerformance(record)) {
        return fail("slot " + std::to_string(perf + 1) + " holds no performance");
    }
    return record;
}

// The caller must have checked the command and its argument count. An unknown name makes at()
// throw std::out_of_range, and the functions here index options.arguments directly. Two-word
// commands are one key with a blank, as "library add".
int RunCommand(const CliOptions& options, std::ostream& out) {
    static const std::map<std::string, std::function<int(const CliOptions&, std::ostream&)>>
        commands = {{"info", RunInfo},
                    {"convert", RunConvert},
                    {"sysex", RunSysEx},
                    {"dump", RunDump},
                    {"ports", RunPorts},
                    {"receive", RunReceive},
                    {"send", RunSend},
                    {"decode", RunDecode},
                    {"monitor", RunMonitor},
                    {"diff", RunDiff},
                    {"library add", RunLibraryAdd},
                    {"library search", RunLibrarySearch},
                    {"library export", RunLibraryExport},
                    {"randomize", RunRandomize},
                    {"morph", RunMorph},
                    {"explore", RunExplore}};
    return commands.at(options.command)(options, out);
}

} // namespace sonvirelle::cli
