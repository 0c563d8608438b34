#pragma once

#include "Zq4nEmulator.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace sonvirelle {

// What zq4n-emulator is asked to do:
//   zq4n-emulator --api alsa|jack --name NAME [--state FILE] [--verbose]
//                 [--drop-answer N] [--answer-delay MS] [--wrong-length N]
//                 [--garble-answer N]
//   zq4n-emulator --help
struct EmulatorOptions {
    enum class Api { Alsa, Jack };

    Api MidiApi = Api::Alsa;
    std::string Name = "Zq4n Emulator";
    std::string StatePath;
    bool Verbose = false;
    bool Help = false; // print the usage and end
    EmulatorFaults Faults;
    std::chrono::milliseconds AnswerDelay{0};

    static constexpr const char* Usage =
        "usage: zq4n-emulator --api alsa|jack --name NAME [--state FILE] [--verbose]\n"
        "                     [--drop-answer N] [--answer-delay MS] [--wrong-length N]\n"
        "                     [--garble-answer N]\n"
        "       zq4n-emulator --help\n";

    // The options, or nothing and a message naming the first bad argument.
    static std::optional<EmulatorOptions> Parse(const std::vector<std::string>& arguments,
                                                std::string& error);
};

} // namespace sonvirelle
