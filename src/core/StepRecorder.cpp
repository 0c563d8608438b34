/*
 * Compares both banks slot by slot with a snapshot held on the heap, so changes are found from the
 * stored bytes and not from events. Take advances the snapshot for the slots it reports, Rebase
 * and RebaseSlot move it without making a step, and Changed leaves it alone.
 */
#include "StepRecorder.h"

#include "TPerfBank.h"

namespace sonvirelle {

StepRecorder::StepRecorder() : Base(std::make_unique<Snapshot>()) {
    for (auto& bank : *Base) {
        bank.fill(MakeInitPerf());
    }
}

void StepRecorder::Rebase(const BankPair& banks) {
    for (std::size_t b = 0; b < banks.size(); ++b) {
        for (int slot = 0; slot < BankSize; ++slot) {
            banks[b]->CopyOut(slot, (*Base)[b][static_cast<std::size_t>(slot)]);
        }
    }
}

void StepRecorder::RebaseSlot(int bank, int slot, const PerformanceRecord& record) {
    // Banks count from 1 here and from 0 in the snapshot; a bank or slot out of range is ignored.
    if ((bank == 1 || bank == 2) && IsValidSlot(slot)) {
        (*Base)[static_cast<std::size_t>(bank - 1)][static_cast<std::size_t>(slot)] = record;
    }
}

HistoryStep StepRecorder::Take(const BankPair& banks, std::string name) {
    HistoryStep step{std::move(name), {}};
    PerformanceRecord now{};
    for (std::size_t b = 0; b < banks.size(); ++b) {
        for (int slot = 0; slot < BankSize; ++slot) {
            PerformanceRecord& base = (*Base)[b][static_cast<std::size_t>(slot)];
            banks[b]->CopyOut(slot, now);
            // CompareSlot needs the old base, so the base is overwritten only afterwards; without
            // that update the next Take would report the same change again.
            if (auto change = CompareSlot(static_cast<int>(b) + 1, slot, base, now)) {
                step.Changes.push_back(std::move(*change));
                base = now;
            }
        }
    }
    return step;
}

bool StepRecorder::Changed(const BankPair& banks) const {
    PerformanceRecord now{};
    for (std::size_t b = 0; b < banks.size(); ++b) {
        for (int slot = 0; slot < BankSize; ++slot) {
            banks[b]->CopyOut(slot, now);
            if (now != (*Base)[b][static_cast<std::size_t>(slot)]) {
                return true;
            }
        }
    }
    return false;
}

} // namespace sonvirelle
