#include "CliOptions.h"

#include <charconv>
#include <map>

namespace sonvirelle::cli {

const char* const UsageText =
    "usage: sonvirelle-cli info FILE\n"
    "       sonvirelle-cli convert IN OUT [--slot N] [--user-bank 1|2] [--force]\n"
    "       sonvirelle-cli sysex NAME VALUE [--layer L | --all-layers] [--index I] [--scene S]\n"
    "                                       [--slot N]\n"
    "       sonvirelle-cli dump FILE [--slot N]\n"
    "FILE, IN and OUT are bank files (.SPB), performance files (.SPF), SysEx files (.SYX) or,\n"
    "as OUT of a bank, Standard MIDI Files (.MID) for user bank 1 or 2. Slots are 1..128;\n"
    "--index is the knob (1..8) or Assign 2 slot (1..4) of an indexed parameter.\n";

namespace {

struct NumberOption {
    std::optional<int> CliOptions::*field;
    int minimum;
    int maximum;
};

const std::map<std::string, NumberOption> NumberOptions = {
    {"--slot", {&CliOptions::slot, 1, 128}}, {"--user-bank", {&CliOptions::userBank, 1, 2}},
    {"--layer", {&CliOptions::layer, 1, 4}}, {"--index", {&CliOptions::index, 1, 8}},
    {"--scene", {&CliOptions::scene, 1, 2}},
};

const std::map<std::string, std::size_t> ArgumentCounts = {
    {"info", 1}, {"convert", 2}, {"sysex", 2}, {"dump", 1}};

int ParseNumber(const std::string& option, const std::string& text, int minimum, int maximum) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < minimum ||
        value > maximum) {
        throw UsageError{option + " needs a number from " + std::to_string(minimum) + " to " +
                         std::to_string(maximum) + ", not \"" + text + "\""};
    }
    return value;
}

} // namespace

CliOptions ParseCommandLine(const std::vector<std::string>& words) {
    if (words.empty()) {
        throw UsageError{"no command given"};
    }
    CliOptions options;
    options.command = words[0];
    const auto expected = ArgumentCounts.find(options.command);
    if (expected == ArgumentCounts.end()) {
        throw UsageError{"unknown command \"" + options.command + "\""};
    }
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (const auto number = NumberOptions.find(word); number != NumberOptions.end()) {
            if (i + 1 == words.size()) {
                throw UsageError{word + " needs a value"};
            }
            const NumberOption& rule = number->second;
            options.*rule.field = ParseNumber(word, words[++i], rule.minimum, rule.maximum);
        } else if (word == "--all-layers") {
            options.allLayers = true;
        } else if (word == "--force") {
            options.force = true;
        } else if (word.starts_with("--")) {
            throw UsageError{"unknown option " + word};
        } else {
            options.arguments.push_back(word);
        }
    }
    if (options.arguments.size() != expected->second) {
        throw UsageError{options.command + " takes " + std::to_string(expected->second) +
                         " argument(s)"};
    }
    return options;
}

} // namespace sonvirelle::cli
