#pragma once

#include "PerformanceRecord.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace sonvirelle {

// What one step changed in one slot: the bytes from First on, as they were and as they became.
// Only the span between the first and the last changed byte is kept, so a knob step costs a
// couple of bytes and a replaced bank a full record per slot.
struct SlotChange {
    int Bank = 1; // 1 or 2
    int Slot = 0;
    int First = 0;
    std::vector<std::uint8_t> Before;
    std::vector<std::uint8_t> After;

    bool operator==(const SlotChange&) const = default;
};

// One gesture of the user: its name ("Filter cutoff", "Bank load") and every slot it changed.
struct HistoryStep {
    std::string Name;
    std::vector<SlotChange> Changes;

    bool operator==(const HistoryStep&) const = default;
};

// The change between two states of a slot; nothing when they are equal.
std::optional<SlotChange> CompareSlot(int bank, int slot, const PerformanceRecord& before,
                                      const PerformanceRecord& after);

// Writes a change's bytes as they were (undo) or as they became (redo) into a record.
void ApplyChange(const SlotChange& change, bool undo, PerformanceRecord& record);

// The undo and redo list of one run. Undo walks back through the steps done, redo forward again;
// a new step after undos drops the steps that could have been redone, and past the capacity the
// oldest step goes. The list only keeps steps: replaying them is StepReplay's job.
class History {
public:
    static constexpr std::size_t DefaultCapacity = 1000;

    explicit History(std::size_t capacity = DefaultCapacity) : Capacity(capacity) {}

    // A step without changes is not kept.
    void Record(HistoryStep step);

    // The step the next undo or redo replays; nullptr when there is none.
    const HistoryStep* NextUndo() const;
    const HistoryStep* NextRedo() const;
    // Move one step back or forward and return the step to replay; nullptr when there is none.
    const HistoryStep* Undo();
    const HistoryStep* Redo();

    std::size_t Size() const { return Steps.size(); }
    // How many of the steps are done (the others can be redone).
    std::size_t Done() const { return DoneCount; }
    void Clear();

    // The last `count` steps around the current position, and how many of those are done: what
    // a session keeps. Load puts such a list back.
    std::vector<HistoryStep> Recent(std::size_t count, std::size_t& done) const;
    void Load(std::vector<HistoryStep> steps, std::size_t done);

    // Bytes the steps take, containers included.
    std::size_t MemoryBytes() const;

private:
    std::size_t Capacity;
    std::deque<HistoryStep> Steps;
    std::size_t DoneCount = 0;
};

} // namespace sonvirelle
