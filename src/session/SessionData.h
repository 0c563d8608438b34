#pragma once

// The editor's session: what is needed to bring the work back after the program ended without
// saving, whether by EXIT, a crash or a power cut. The session folder holds one file, written
// atomically off the window's thread within a second of every change, and read at the next
// start before the first performance goes to the instrument.

#include "History.h"
#include "PerformanceRecord.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace sonvirelle {

struct SessionBank {
    BankContents Contents{};
    std::string FileName;
    // What its file holds; none when it was never saved (received, or new and changed).
    std::optional<BankContents> Saved;

    bool Unsaved() const { return !Saved || *Saved != Contents; }
    bool operator==(const SessionBank&) const = default;
};

struct SessionData {
    static constexpr std::size_t KeptSteps = 100;

    std::array<SessionBank, 2> Banks;
    int ActBank = 1;
    int ActPerf = 0;
    int ActLayer = 1;
    std::vector<HistoryStep> Steps; // the last KeptSteps of the history
    std::size_t DoneSteps = 0;

    bool HoldsUnsavedWork() const { return Banks[0].Unsaved() || Banks[1].Unsaved(); }
    bool operator==(const SessionData&) const = default;
};

} // namespace sonvirelle
