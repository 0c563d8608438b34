#pragma once

#include "History.h"

#include <array>

namespace sonvirelle {

class TPerfBank;

// The slot whose performance sits in the instrument's edit buffer.
struct EditedSlot {
    int Bank = 1;
    int Slot = 0;
};

// Puts a step's bytes back into the banks: as they were for an undo, as they became for a redo.
// When the step touches the performance being edited, the instrument follows: the parameters that
// change are sent as parameter changes, or the whole performance as its seven bulk dumps when
// that is shorter on the cable or when a byte changed that no parameter change reaches.
void ReplayStep(const HistoryStep& step, bool undo, const std::array<TPerfBank*, 2>& banks,
                EditedSlot edited);

// Sends the instrument what differs between two states of the edited slot, which already holds
// `now`; how ReplayStep makes the instrument follow.
void SendDifferences(TPerfBank& bank, int slot, const PerformanceRecord& before,
                     const PerformanceRecord& now);

} // namespace sonvirelle
