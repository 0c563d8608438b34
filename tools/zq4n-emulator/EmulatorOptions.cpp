/*
 * Turns the argument list into an options struct in one pass from left to right. Plain flags are
 * handled in the loop, while an option with a value is looked up in a table of small functions
 * that check the text and store it in the struct being built. The first bad argument ends the pass
 * with a message and no struct.
 */
#include "EmulatorOptions.h"

#include <charconv>
#include <functional>
#include <map>

namespace sonvirelle {

namespace {

// Takes the text only if from_chars uses all of it and the number is not below the smallest. With
// smallest 1, "12" gives 12, while "", "0", "5x", "+5" and a number too large for int give
// nothing.
std::optional<int> Number(const std::string& text, int smallest) {
    int value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure != std::errc{} || end != text.data() + text.size() || value < smallest) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<EmulatorOptions> EmulatorOptions::Parse(const std::vector<std::string>& arguments,
                                                      std::string& error) {
    EmulatorOptions options;
    // Each option with a value: how to take it; false when the value is not acceptable.
    using Taker = std::function<bool(const std::string&)>;
    // The functions refer to the local options struct, so the table must not outlive this call.
    const std::map<std::string, Taker> valued = {
        {"--api",
         [&](const std::string& value) {
             if (value != "alsa" && value != "jack") {
                 return false;
             }
             options.MidiApi = value == "jack" ? Api::Jack : Api::Alsa;
             return true;
         }},
        {"--name",
         [&](const std::string& value) {
             options.Name = value;
             return !value.empty();
         }},
        {"--state",
         [&](const std::string& value) {
             options.StatePath = value;
             return !value.empty();
         }},
        {"--drop-answer",
         [&](const std::string& value) {
             const auto number = Number(value, 1);
             // The 0 stored for a bad number never reaches the caller, since the false returned
             // next makes Parse give up the whole struct.
             options.Faults.DropAnswer = number.value_or(0);
             return number.has_value();
         }},
        {"--wrong-length",
         [&](const std::string& value) {
             const auto number = Number(value, 1);
             options.Faults.WrongLength = number.value_or(0);
             return number.has_value();
         }},
        {"--garble-answer",
         [&](const std::string& value) {
             const auto number = Number(value, 1);
             options.Faults.GarbleAnswer = number.value_or(0);
             return number.has_value();
         }},
        {"--answer-delay",
         [&](const std::string& value) {
             const auto number = Number(value, 0);
             options.AnswerDelay = std::chrono::milliseconds(number.value_or(0));
             return number.has_value();
         }},
    };

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--verbose") {
            options.Verbose = true;
            continue;
        }
        if (argument == "--help" || argument == "-h") {
            options.Help = true;
            // Arguments after the help flag are not looked at, but a bad one before it has already
            // failed.
            return options;
        }
        const auto option = valued.find(argument);
        if (option == valued.end()) {
            error = "unknown argument \"" + argument + "\"";
            return std::nullopt;
        }
        if (i + 1 == arguments.size()) {
            error = argument + " needs a value";
            return std::nullopt;
        }
        // Moving the index on keeps the value from being read as an option: "--name --verbose"
        // sets the name to "--verbose". An option given twice keeps its last value.
        const std::string& value = arguments[++i];
        if (!option->second(value)) {
            error = "bad value \"" + value + "\" for " + argument;
            return std::nullopt;
        }
    }
    return options;
}

} // namespace sonvirelle
