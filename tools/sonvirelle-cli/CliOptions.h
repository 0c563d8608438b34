#pragma once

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
