#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sonvirelle::cli {

// What the command line asked for. Numbers are as the user writes them: slots 1..128.
struct CliOptions {
    std::string command;
    std::vector<std::string> arguments;
    std::optional<int> slot;
    std::optional<int> userBank;
    std::optional<int> layer;
    std::optional<int> index;
    std::optional<int> scene;
    bool allLayers = false;
    bool force = false;
    // Over MIDI: the MIDI system (--api, else SONVIRELLE_MIDI_API as for the editor, else ALSA),
    // the instrument's ports as "ports" lists them or the built-in emulator, the slots, and how a
    // transfer protects the user bank.
    std::string api = "alsa";
    std::string inPort;
    std::string outPort;
    bool emulator = false;
    std::optional<int> from;
    std::optional<int> to;
    int retries = 2;
    bool noBackup = false;
    bool noVerify = false;
    bool raw = false;    // monitor: the bytes after each line
    bool detect = false; // ports: only the pair that answers as the instrument
    bool json = false;   // diff, library search: a JSON list instead of lines
    // Exploring: how far randomize and explore go, the seed that makes a result again, what stays
    // (parameter or section names), where a morph lies, how many candidates, a second parent.
    std::optional<int> amount;
    std::optional<std::uint64_t> seed;
    std::vector<std::string> keep;
    std::optional<double> at;
    std::optional<int> candidates;
    std::optional<std::string> with;
};

// Thrown for wrong usage; the message says what was wrong.
struct UsageError {
    std::string message;
};

// Thrown for --help; the text is the help of the program or of the command asked about.
struct HelpRequest {
    std::string text;
};

CliOptions ParseCommandLine(const std::vector<std::string>& words);

// One line per command, printed after a usage error.
std::string UsageText();

} // namespace sonvirelle::cli
