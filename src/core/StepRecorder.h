#pragma once

#include "History.h"
#include "PerformanceRecord.h"

#include <array>
#include <memory>
#include <string>

namespace sonvirelle {

class TPerfBank;

// Both banks of the editor, bank A first.
using BankPair = std::array<const TPerfBank*, 2>;

// Turns whatever a gesture changed into one history step. It keeps both banks as they were when
// the last step was taken; the next step is every slot that differs from that, so no handler
// has to say what it changed, and nothing changed escapes the history.
class StepRecorder {
public:
    StepRecorder();

    // What the banks hold now is where the next step starts (after a replay, or a restore).
    void Rebase(const BankPair& banks);
    // Slot `slot` of bank 1 or 2 starts the next step from `record`, whatever it holds now.
    void RebaseSlot(int bank, int slot, const PerformanceRecord& record);
    // Every slot that differs from the base, as one step named `name`; the base moves on.
    HistoryStep Take(const BankPair& banks, std::string name);
    bool Changed(const BankPair& banks) const;

private:
    using Snapshot = std::array<std::array<PerformanceRecord, BankSize>, 2>;
    std::unique_ptr<Snapshot> Base;
};

} // namespace sonvirelle
