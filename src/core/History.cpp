/*
 * Finds the byte span in which two states of a slot differ, writes such a span back, and keeps the
 * steps built from these spans. Steps before DoneCount are done and those from it on can be
 * redone, so undo and redo only move that position. Trimming old steps must move it too.
 */
#include "History.h"

#include <algorithm>

namespace sonvirelle {

// Scans from both ends for the outermost differences. If bytes 10 and 12 differ, from is 10 and to
// is 13, so the unchanged byte 11 is stored as well.
std::optional<SlotChange> CompareSlot(int bank, int slot, const PerformanceRecord& before,
                                      const PerformanceRecord& after) {
    const auto first = std::mismatch(before.begin(), before.end(), after.begin());
    if (first.first == before.end()) {
        return std::nullopt;
    }
    const auto last = std::mismatch(before.rbegin(), before.rend(), after.rbegin());
    const auto from = static_cast<std::size_t>(first.first - before.begin());
    const auto to = PerfSize - static_cast<std::size_t>(last.first - before.rbegin());
    SlotChange change;
    change.Bank = bank;
    change.Slot = slot;
    change.First = static_cast<int>(from);
    change.Before.assign(before.begin() + from, before.begin() + to);
    change.After.assign(after.begin() + from, after.begin() + to);
    return change;
}

void ApplyChange(const SlotChange& change, bool undo, PerformanceRecord& record) {
    const std::vector<std::uint8_t>& bytes = undo ? change.Before : change.After;
    // A First outside the record is pulled to its edge and the count cut to the room left, so no
    // write passes the end.
    const auto first = static_cast<std::size_t>(std::clamp(change.First, 0, int{PerfSize}));
    const std::size_t count = std::min(bytes.size(), PerfSize - first);
    std::copy_n(bytes.begin(), count, record.begin() + static_cast<std::ptrdiff_t>(first));
}

void History::Record(HistoryStep step) {
    if (step.Changes.empty() || Capacity == 0) {
        return;
    }
    // DoneCount indexes the first undone step, so this drops just the redoable ones.
    Steps.erase(Steps.begin() + static_cast<std::ptrdiff_t>(DoneCount), Steps.end());
    Steps.push_back(std::move(step));
    while (Steps.size() > Capacity) {
        Steps.pop_front();
    }
    DoneCount = Steps.size();
}

const HistoryStep* History::NextUndo() const {
    return DoneCount > 0 ? &Steps[DoneCount - 1] : nullptr;
}

const HistoryStep* History::NextRedo() const {
    return DoneCount < Steps.size() ? &Steps[DoneCount] : nullptr;
}

// The returned pointer refers into Steps; a later Record, Clear or Load may destroy that step.
const HistoryStep* History::Undo() {
    const HistoryStep* step = NextUndo();
    if (step != nullptr) {
        --DoneCount;
    }
    return step;
}

const HistoryStep* History::Redo() {
    const HistoryStep* step = NextRedo();
    if (step != nullptr) {
        ++DoneCount;
    }
    return step;
}

void History::Clear() {
    Steps.clear();
    DoneCount = 0;
}

std::vector<HistoryStep> History::Recent(std::size_t count, std::size_t& done) const {
    // The window ends with the newest step unless that would leave the current position out.
    std::size_t from = Steps.size() > count ? Steps.size() - count : 0;
    // With 10 steps, 3 done and count 4, from drops from 6 to 3: steps 3 to 6 are returned and
    // done is 0.
    from = std::min(from, DoneCount);
    const std::size_t to = std::min(Steps.size(), from + count);
    done = DoneCount - from;
    return {Steps.begin() + static_cast<std::ptrdiff_t>(from),
            Steps.begin() + static_cast<std::ptrdiff_t>(to)};
}

void History::Load(std::vector<HistoryStep> steps, std::size_t done) {
    Steps.assign(std::make_move_iterator(steps.begin()), std::make_move_iterator(steps.end()));
    DoneCount = std::min(done, Steps.size());
    while (Steps.size() > Capacity) {
        Steps.pop_front();
        // Each step lost at the front shifts the position down by one, but not below zero.
        DoneCount = DoneCount > 0 ? DoneCount - 1 : 0;
    }
}

std::size_t History::MemoryBytes() const {
    // Each heap block also costs the allocator its header and rounding.
    constexpr std::size_t BlockOverhead = 16;
    const auto block = [](std::size_t size) { return size == 0 ? 0 : size + BlockOverhead; };
    std::size_t bytes = sizeof(*this) + Steps.size() * sizeof(HistoryStep);
    for (const HistoryStep& step : Steps) {
        // Names up to 15 characters usually sit inside the string object and need no heap block.
        bytes += step.Name.capacity() > 15 ? block(step.Name.capacity() + 1) : 0;
        bytes += block(step.Changes.capacity() * sizeof(SlotChange));
        for (const SlotChange& change : step.Changes) {
            bytes += block(change.Before.capacity()) + block(change.After.capacity());
        }
    }
    return bytes;
}

} // namespace sonvirelle
