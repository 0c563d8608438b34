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

CliOptions ParseCommandLine(const std::vector<std::string>& words);

extern const char* const UsageText;

} // namespace sonvirelle::cli
