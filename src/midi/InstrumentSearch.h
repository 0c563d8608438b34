#pragma once

// What every search for the instrument shares, without Qt: which ports may be asked, what
// answer counts, and a search for programs without an event loop.

#include "MidiBackend.h"

#include <optional>
#include <string>

namespace sonvirelle {

// The instrument's pair of ports, as the backend names them.
struct FoundInstrument {
    std::string Input;
    std::string Output;
    friend bool operator==(const FoundInstrument&, const FoundInstrument&) = default;
};

inline constexpr int InstrumentAnswerWindowMs = 300;

// Our ports while a search runs, one input for each device listened to.
inline const std::string SearchInName = "search in";
inline const std::string SearchOutName = "search out";

// Whether a device of this backend may be asked: not one of our own ports and not a through port.
bool MayAskForInstrument(const MidiBackend& backend, const std::string& name);

// Opens every input, sends the system-settings request once to each output in turn and waits
// InstrumentAnswerWindowMs for a whole system-settings dump; blocks until found or all asked.
std::optional<FoundInstrument> SearchInstrumentWaiting(MidiBackend& backend);

} // namespace sonvirelle
