/*
 * Turns the words of the command line into a CliOptions and builds the usage text, both from the
 * one table in Commands(). ParseCommandLine registers each command of the table with CLI11, lets
 * AddOptions bind the options its groups allow, and parses; the chosen command's callback then
 * stores its name and arguments. Wrong input leaves as a UsageError and --help as a HelpRequest,
 * so a caller that gets a CliOptions back has a known command with all its arguments.
 */
#include "CliOptions.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string_view>

namespace sonvirelle::cli {

namespace {

// The groups of options a command takes; each group is added by one function below.
enum OptionGroup : unsigned {
    // One bit per group, so a command's groups can be joined with | and tested with &. A new group
    // needs the next free bit and its own branch in AddOptions; without the branch the parser
    // refuses its options.
    SlotOption = 1U << 0,
    UserBankOption = 1U << 1,
    ForceOption = 1U << 2,
    ParameterAddressOptions = 1U << 3,
    // Also marks the commands that talk to MIDI: ParseCommandLine looks for this bit to decide
    // whether the environment is asked for the MIDI system.
    ApiOption = 1U << 4,
    PortOptions = 1U << 5,
    RangeOptions = 1U << 6,
    SendCheckOptions = 1U << 7,
    RawOption = 1U << 8,
    DetectOption = 1U << 9,
    JsonOption = 1U << 10,
    AmountOption = 1U << 11,
    SeedOption = 1U << 12,
    KeepOption = 1U << 13,
    AtOption = 1U << 14,
    ExploreOptions = 1U << 15,
};

// Checked against both --api and the environment variable, so the two accept the same names, in
// lower case only.
const std::vector<std::string> MidiApis = {"alsa", "jack"};

// The MIDI system the editor would use: SONVIRELLE_MIDI_API, ALSA when it is not set.
std::string ApiOfEnvironment() {
    const char* chosen = std::getenv("SONVIRELLE_MIDI_API");
    // A variable that is set but empty counts as not set.
    if (chosen == nullptr || *chosen == '\0') {
        return "alsa";
    }
    if (std::ranges::find(MidiApis, chosen) == MidiApis.end()) {
        // A wrong value is an error instead of a silent fall back to ALSA, which would leave the
        // user looking for ports in the wrong system.
        throw UsageError{"SONVIRELLE_MIDI_API is \"" + std::string(chosen) +
                         "\"; it may be alsa or jack"};
    }
    return chosen;
}

// What receive and send have in common; each adds its own groups in the table.
constexpr unsigned TransferGroups = UserBankOption | ApiOption | PortOptions | RangeOptions;

// One row of the command table. The parser works from the arguments and options, while the
// synopsis is written by hand for UsageText, so a changed option has to be changed in both. The
// views refer to string literals, which live as long as the program.
struct CommandSyntax {
    std::string_view name;
    // In the order they are typed, which is also their order in CliOptions::arguments, where the
    // commands read them by index.
    std::vector<std::string_view> arguments;
    // OptionGroup bits joined with |; 0 for a command without options of its own.
    unsigned options;
    std::string_view synopsis;
    std::string_view description;
    bool manyWords = false; // the one argument takes every word that follows
    // A command of a group is given after the group's name ("library add"); the group is a
    // command of its own that takes nothing but its commands.
    std::string_view group = {};

    // The name stored in CliOptions::command: "info" for a plain command, "library add" for one of
    // a group. Code that compares commands must use this form.
    std::string FullName() const {
        return group.empty() ? std::string(name) : std::string(group) + ' ' + std::string(name);
    }
};

// Built on the first call and kept until the program ends, so references into it stay valid. The
// order of the rows is the order in the usage text.
const std::vector<CommandSyntax>& Commands() {
    static const std::vector<CommandSyntax> commands = {
        {"info", {"FILE"}, 0, "FILE", "List the performances of a bank, performance or SysEx file"},
        {"convert",
         {"IN", "OUT"},
         SlotOption | UserBankOption | ForceOption,
         "IN OUT [--slot N] [--user-bank 1|2] [--force]",
         "Convert between bank, performance, SysEx and (as OUT of a bank) MIDI files"},
        {"sysex",
         {"NAME", "VALUE"},
         SlotOption | ParameterAddressOptions,
         "NAME VALUE [--layer L | --all-layers] [--index I] [--scene S] [--slot N]",
         "Print the frames the editor sends when parameter NAME is set to VALUE"},
        {"dump",
         {"FILE"},
         SlotOption,
         "FILE [--slot N]",
         "Print every parameter of a performance as JSON"},
        {"ports",
         {},
         ApiOption | DetectOption,
         "[--api alsa|jack] [--detect]",
         "List the MIDI inputs and outputs, or with --detect the pair the instrument answers on"},
        {"monitor",
         {},
         ApiOption | PortOptions | RawOption,
         "[--api alsa|jack] [--in PORT] [--raw]",
         "Print what arrives on a MIDI input, decoded, until interrupted"},
        {"decode",
         {"HEX"},
         0,
         "HEX...",
         "Decode messages given as hex, one message per word or all words as one",
         true},
        {"receive",
         {"FILE"},
         TransferGroups | ForceOption,
         "FILE --user-bank 1|2 [--from A --to B] [--force] MIDI",
         "Receive slots of a user bank of the instrument into a bank file"},
        {"send",
         {"FILE"},
         TransferGroups | SendCheckOptions,
         "FILE --user-bank 1|2 [--from A --to B] [--no-backup] [--no-verify] MIDI",
         "Send slots of a bank file to a user bank of the instrument"},
        {"diff",
         {"A", "B"},
         JsonOption,
         "A B [--json]",
         "Print the parameters in which two performances differ (a bank's slot as BANK.SPB:N)"},
        {"add",
         {"PATH"},
         0,
         "PATH...",
         "Keep the performances of files, and of every file under folders, in the library",
         true,
         "library"},
        {"search",
         {"TEXT"},
         JsonOption,
         "TEXT... [--json]",
         "List the library's performances whose name, category, tags, note or places have "
         "words beginning with every word of TEXT",
         true,
         "library"},
        {"export",
         {"QUERY", "FILE"},
         ForceOption,
         "QUERY FILE.SPB [--force]",
         "Save the first 128 performances the search QUERY finds as a bank file",
         false,
         "library"},
        {"randomize",
         {"IN", "OUT"},
         AmountOption | SeedOption | KeepOption | ForceOption,
         "IN OUT --amount PERCENT [--seed N] [--keep NAME]... [--force]",
         "Write a performance randomized from IN: continuous values step up to PERCENT of their "
         "band, choices jump with that chance; --keep a parameter (as dump names it) or a "
         "section (common, effects, arpeggio, layer1..layer4)"},
        {"morph",
         {"A", "B", "OUT"},
         AtOption | ForceOption,
         "A B OUT --at FRACTION [--force]",
         "Write the performance FRACTION of the way from A (0) to B (1)"},
        {"explore",
         {"IN", "OUT"},
         AmountOption | SeedOption | KeepOption | ExploreOptions | ForceOption,
         "IN OUT.SPB [--candidates N] [--amount PERCENT] [--seed N] [--with B] [--keep NAME]... "
         "[--force]",
         "Write a bank of one explore round: slot 1 IN, then N candidates around it (16 unless "
         "given), or with --with bred from IN and B"},
    };
    return commands;
}

// Binds each option to a field of options; CLI11 writes the field while parsing, so options must
// live until then, and a field whose option is not given keeps its value. An option of a group
// that is not in groups stays unknown to the command, so giving it is a usage error. Slots, layers
// and scenes are checked as the user counts them, from 1.
void AddOptions(CLI::App& command, unsigned groups, CliOptions& options) {
    if (groups & SlotOption) {
        command.add_option("--slot", options.slot, "Performance slot")->check(CLI::Range(1, 128));
    }
    if (groups & UserBankOption) {
        command.add_option("--user-bank", options.userBank, "User bank of the instrument")
            ->check(CLI::Range(1, 2));
    }
    if (groups & ForceOption) {
        command.add_flag("--force", options.force, "Overwrite an existing file");
    }
    if (groups & ParameterAddressOptions) {
        command.add_option("--layer", options.layer, "Layer")->check(CLI::Range(1, 4));
        command.add_flag("--all-layers", options.allLayers, "All four layers at once");
        // The limit is that of the knobs, the larger of the two. Which parameter the index belongs
        // to is not known here, so 5..8 passes for an Assign 2 slot as well.
        command.add_option("--index", options.index, "Knob (1..8) or Assign 2 slot (1..4)")
            ->check(CLI::Range(1, 8));
        command.add_option("--scene", options.scene, "Scene")->check(CLI::Range(1, 2));
    }
    if (groups & ApiOption) {
        command
            .add_option("--api", options.api, "MIDI system (SONVIRELLE_MIDI_API when not given)")
            ->check(CLI::IsMember(MidiApis));
    }
    if (groups & PortOptions) {
        command.add_option("--in", options.inPort, "MIDI input from the instrument");
        command.add_option("--out", options.outPort, "MIDI output to the instrument");
        command.add_flag("--emulator", options.emulator, "The built-in emulated instrument");
        // 0 is allowed and means that no request is repeated.
        command.add_option("--retries", options.retries, "Requests asked again per answer")
            ->check(CLI::Range(0, 10));
    }
    if (groups & RangeOptions) {
        // Each end is checked by itself; the two are not compared with each other here.
        command.add_option("--from", options.from, "First slot")->check(CLI::Range(1, 128));
        command.add_option("--to", options.to, "Last slot")->check(CLI::Range(1, 128));
    }
    if (groups & DetectOption) {
        command.add_flag("--detect", options.detect,
                         "Ask every port and name the pair that answers as the instrument");
    }
    if (groups & RawOption) {
        command.add_flag("--raw", options.raw, "Show the bytes after each decoded line");
    }
    if (groups & JsonOption) {
        command.add_flag("--json", options.json, "A JSON list instead of lines");
    }
    if (groups & AmountOption) {
        // No range is attached, so 150 gets through the parser and is left for the command to
        // judge. The same goes for --at and --candidates.
        command.add_option("--amount", options.amount, "How far to go, 0..100 %");
    }
    if (groups & SeedOption) {
        command
            .add_option("--seed", options.seed,
                        "Seed of the random choices: the same seed gives the same result")
            ->check(CLI::NonNegativeNumber);
    }
    if (groups & KeepOption) {
        // One name per --keep, so the words after it stay arguments.
        command.add_option("--keep", options.keep, "A parameter or section that stays as it is")
            ->allow_extra_args(false);
    }
    if (groups & AtOption) {
        // Written like an option but required: morph without --at is a usage error, so its
        // synopsis shows it without brackets.
        command.add_option("--at", options.at, "Where between A (0) and B (1)")->required();
    }
    if (groups & ExploreOptions) {
        command.add_option("--candidates", options.candidates, "Candidates, 1..127");
        command.add_option("--with", options.with, "A second performance to breed with");
    }
    if (groups & SendCheckOptions) {
        command.add_flag("--no-backup", options.noBackup,
                         "Do not keep the slots about to be overwritten");
        command.add_flag("--no-verify", options.noVerify, "Do not read the sent slots back");
    }
}

} // namespace

std::string UsageText() {
    std::string text;
    for (const CommandSyntax& command : Commands()) {
        // The text is empty only before the first command, which gets "usage: "; the others get
        // seven spaces, the same width, so the commands line up.
        text += text.empty() ? "usage: " : "       ";
        text += "sonvirelle-cli ";
        text += command.FullName();
        text += ' ';
        text += command.synopsis;
        text += '\n';
    }
    text += "FILE, IN and OUT are bank files (.SPB), performance files (.SPF), SysEx files (.SYX) "
            "or,\nas OUT of a bank, Standard MIDI Files (.MID) for user bank 1 or 2. Slots are "
            "1..128.\nMIDI is --api alsa|jack with --in PORT --out PORT as \"ports\" lists them, "
            "or --emulator.\nA and B of diff and morph, and IN of randomize and explore, are "
            "performance or SysEx\nfiles, or BANK.SPB:N for slot N of a bank.\nsonvirelle-cli "
            "COMMAND --help describes a command's options.\n";
    return text;
}

// Registers all commands, then parses, then fills in the MIDI system. Callbacks and options hold
// references to the locals here, so parsing has to finish before the function returns.
CliOptions ParseCommandLine(const std::vector<std::string>& words) {
    CliOptions options;
    // Empty means "not given" until the parsing is over; a default left in place could not be told
    // from the user's choice.
    options.api.clear(); // set after parsing when --api is not given
    CLI::App app{"The editor's files, frames and transfers, for scripts", "sonvirelle-cli"};
    // Exactly one command is needed, so an empty command line ends as a usage error.
    app.require_subcommand(1);
    // One string per positional argument, so each has its own name in the help; sized once,
    // since the parser keeps references to them.
    std::size_t mostArguments = 0;
    // The longest list is that of morph, A B OUT, so there are three strings. The commands can
    // share them because only one command is parsed per run.
    for (const CommandSyntax& syntax : Commands()) {
        mostArguments = std::max(mostArguments, syntax.arguments.size());
    }
    std::vector<std::string> arguments(mostArguments);
    std::map<std::string_view, CLI::App*> groups;
    for (const CommandSyntax& syntax : Commands()) {
        CLI::App* parent = &app;
        if (!syntax.group.empty()) {
            // A reference into the map, null the first time a group's name comes up. The first
            // command of library creates the group and the later ones find it there.
            CLI::App*& group = groups[syntax.group];
            if (group == nullptr) {
                // The description is the same for whatever group is created here, so a second
                // group would need one of its own.
                group = app.add_subcommand(std::string(syntax.group), "The performance library");
                group->require_subcommand(1);
            }
            parent = group;
        }
        CLI::App* command =
            parent->add_subcommand(std::string(syntax.name), std::string(syntax.description));
        const auto count = static_cast<std::ptrdiff_t>(syntax.arguments.size());
        if (syntax.manyWords) {
            // The callback runs only for the command that was given. The name is captured by value
            // because FullName() returns a temporary.
            command->callback([&options, name = syntax.FullName()] { options.command = name; });
            // The words go straight into options.arguments, and required() makes sure there is at
            // least one. Only the first argument name of the row is used.
            command->add_option(std::string(syntax.arguments[0]), options.arguments)->required();
            AddOptions(*command, syntax.options, options);
            continue;
        }
        command->callback([&options, &arguments, name = syntax.FullName(), count] {
            options.command = name;
            // Takes just the strings this command has: for info, count is 1 and the two unused
            // ones are left out. The commands can then index their arguments without checking the
            // size.
            options.arguments.assign(arguments.begin(), arguments.begin() + count);
        });
        for (std::size_t i = 0; i < syntax.arguments.size(); ++i) {
            command->add_option(std::string(syntax.arguments[i]), arguments[i])->required();
        }
        AddOptions(*command, syntax.options, options);
    }
    // Done before parsing, to give a mistyped command a message that names it. A first word
    // beginning with a dash, such as --help, is left to the parser.
    if (!words.empty() && !words[0].starts_with('-') &&
        std::ranges::none_of(Commands(), [&](const CommandSyntax& c) {
            // A grouped command is known by its group here: "library" passes, while "add" on its
            // own is unknown.
            return (c.group.empty() ? c.name : c.group) == words[0];
        })) {
        throw UsageError{"unknown command \"" + words[0] + "\""};
    }
    // CLI11 takes the words last first.
    std::vector<std::string> reversed(words.rbegin(), words.rend());
    try {
        // CallForHelp is itself a ParseError, so it has to be caught first; the other way round,
        // --help would end as a usage error.
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        throw HelpRequest{app.help()};
    } catch (const CLI::ParseError& error) {
        throw UsageError{error.what()};
    }
    // The environment is asked only for a command that talks to MIDI and was given no --api. A
    // wrong SONVIRELLE_MIDI_API therefore does not stop info or convert, and --api jack works in
    // spite of it.
    const bool talksMidi = std::ranges::any_of(Commands(), [&](const CommandSyntax& c) {
        return c.FullName() == options.command && (c.options & ApiOption) != 0;
    });
    if (talksMidi && options.api.empty()) {
        options.api = ApiOfEnvironment();
    }
    return options;
}

} // namespace sonvirelle::cli
