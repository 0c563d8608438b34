/*
 * Writes the bytes of a history step back into the bank slots and, for the slot being edited,
 * picks the shorter way to bring the instrument along. A table built from the parameter catalogue
 * maps record bytes to the message that carries them. SendDifferences collects the distinct
 * messages behind the differing bytes, adds up their length, and sends either those or the whole
 * performance.
 */
#include "StepReplay.h"

#include "ParameterCatalogue.h"
#include "TPerfBank.h"

#include <algorithm>
#include <vector>

namespace sonvirelle {

namespace {

// What sends a record byte to the instrument: the name dump, one parameter, or nothing.
struct ByteOwner {
    enum Kind { None, Name, Parameter } kind = None;
    Param param{};
    int index = 0;
    int frameBytes = 0; // what its frames cost on the cable
};

// Bytes on the cable: a parameter change of one or two data bytes, the eight-byte name dump,
// and the seven bulk dumps of a whole performance.
constexpr int OneByteChange = 9;
constexpr int TwoByteChange = 10;
constexpr int NameDump = 19;
// Seven dumps add 11 framing bytes each, 77 in all, on top of the record's own bytes.
constexpr int WholePerformance = 7 * 11 + static_cast<int>(PerfSize);

int FrameBytes(Packing packing) {
    switch (packing) {
    case Packing::Byte:
        return OneByteChange;
    case Packing::VoiceBank: // bank select high, low and the voice number
        return 3 * OneByteChange;
    default:
        return TwoByteChange;
    }
}

std::array<ByteOwner, PerfSize> MakeOwners() {
    std::array<ByteOwner, PerfSize> owners{};
    for (std::size_t i = 0; i < NameLength; ++i) {
        owners[i] = {ByteOwner::Name, Param{}, 0, NameDump};
    }
    for (const ParameterDescriptor& row : ParameterCatalogue()) {
        // Common parameters have the single index 0; the others count from 1, so an indexCount of
        // 4 gives indexes 1, 2, 3 and 4.
        const int first = row.scope == Scope::Common ? 0 : 1;
        const int last = row.scope == Scope::Common ? 0 : row.indexCount;
        for (int index = first; index <= last; ++index) {
            // Both halves of an Assign 2 slot travel in the frame of its layer byte.
            const Param sender =
                row.packing == Packing::Assign2Type ? Param::Assign2Layer : row.param;
            const int at = row.RecordOffset(index);
            for (int byte = at; byte < at + row.ByteWidth(); ++byte) {
                owners[static_cast<std::size_t>(byte)] = {ByteOwner::Parameter, sender, index,
                                                          FrameBytes(row.packing)};
            }
        }
    }
    return owners;
}

const std::array<ByteOwner, PerfSize>& Owners() {
    static const std::array<ByteOwner, PerfSize> owners = MakeOwners();
    return owners;
}

bool SameSender(const ByteOwner& a, const ByteOwner& b) {
    return a.kind == b.kind && a.param == b.param && a.index == b.index;
}

} // namespace

void SendDifferences(TPerfBank& bank, int slot, const PerformanceRecord& before,
                     const PerformanceRecord& now) {
    if (before == now) {
        return;
    }
    std::vector<ByteOwner> senders;
    // An empty performance on either side goes straight to the whole dump, and the loop below does
    // not run.
    bool unreachable = IsEmptyPerformance(before) || IsEmptyPerformance(now);
    int cost = 0;
    for (std::size_t byte = 0; byte < PerfSize && !unreachable; ++byte) {
        if (before[byte] == now[byte]) {
            continue;
        }
        const ByteOwner& owner = Owners()[byte];
        unreachable = owner.kind == ByteOwner::None;
        const bool known = std::any_of(senders.begin(), senders.end(),
                                       [&](const ByteOwner& s) { return SameSender(s, owner); });
        // A message is charged once however many of its bytes differ: two changed bytes of one
        // pair cost 10, not 20, and three changed name letters cost 19.
        if (!known) {
            senders.push_back(owner);
            cost += owner.frameBytes;
        }
    }
    if (unreachable || cost >= WholePerformance) {
        bank.SendPerformance(slot, 0, 0, 0);
        return;
    }
    for (const ByteOwner& sender : senders) {
        if (sender.kind == ByteOwner::Name) {
            bank.SendPerfName(slot);
        } else {
            bank.SendParameter(sender.param, slot, sender.index);
        }
    }
}

void ReplayStep(const HistoryStep& step, bool undo, const std::array<TPerfBank*, 2>& banks,
                EditedSlot edited) {
    const auto apply = [&](const SlotChange& change) {
        TPerfBank* bank = banks[change.Bank == 2 ? 1 : 0];
        if (bank == nullptr || !IsValidSlot(change.Slot)) {
            return;
        }
        PerformanceRecord before{};
        bank->CopyOut(change.Slot, before);
        PerformanceRecord now = before;
        ApplyChange(change, undo, now);
        // The slot must hold the new bytes before SendDifferences runs, because SendParameter and
        // SendPerfName take their values from the slot and not from `now`.
        bank->CopyIn(change.Slot, now);
        if (change.Bank == edited.Bank && change.Slot == edited.Slot) {
            SendDifferences(*bank, change.Slot, before, now);
        }
    };
    if (undo) {
        // Undo runs backwards so that, where two changes touch the same bytes, the one recorded
        // first is put back last.
        std::for_each(step.Changes.rbegin(), step.Changes.rend(), apply);
    } else {
        std::for_each(step.Changes.begin(), step.Changes.end(), apply);
    }
}

} // namespace sonvirelle
