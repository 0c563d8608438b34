/*
 * Tracks which slots of a user bank hold known contents by comparing fingerprints instead of whole
 * records. Learn stores a fingerprint and a read time per slot, Forget clears both, and
 * SlotsToSend compares a bank against them. Slots and ReadAt are parallel arrays and must change
 * together.
 */
#include "KnownUserBank.h"

#include "TPerfBank.h"

#include <algorithm>
#include <chrono>

namespace sonvirelle {

namespace {

// A user bank answers with a shorter Effects block: the bytes past it are not kept.
constexpr BlockLayout EffectsBlock = Blocks[1];
// The half-open range from here to UnkeptEnd is left out of fingerprints.
constexpr std::size_t UnkeptFirst =
    static_cast<std::size_t>(EffectsBlock.offset + EffectsBlock.userBankReceiveSize);
constexpr std::size_t UnkeptEnd = static_cast<std::size_t>(EffectsBlock.offset + EffectsBlock.size);

PerformanceRecord SlotOf(const TPerfBank& bank, int slot) {
    PerformanceRecord record{};
    bank.CopyOut(slot, record);
    return record;
}

} // namespace

// FNV-1a: stable across runs and builds, which a stored fingerprint needs.
KnownUserBank::Fingerprint KnownUserBank::Of(const PerformanceRecord& record) {
    Fingerprint hash = 14695981039346656037ULL;
    for (std::size_t i = 0; i < record.size(); ++i) {
        // Records that differ only in these bytes must match, or a slot read back from the
        // instrument would look changed.
        if (i >= UnkeptFirst && i < UnkeptEnd) {
            continue;
        }
        hash = (hash ^ record[i]) * 1099511628211ULL;
    }
    return hash;
}

KnownUserBank::Time KnownUserBank::Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Slot numbers outside the bank are skipped; the others overwrite both the fingerprint and the
// time.
void KnownUserBank::Learn(const TPerfBank& bank, const std::vector<int>& slotNumbers, Time when) {
    for (const int slot : slotNumbers) {
        if (IsValidSlot(slot)) {
            Slots[static_cast<std::size_t>(slot)] = Of(SlotOf(bank, slot));
            ReadAt[static_cast<std::size_t>(slot)] = when;
        }
    }
}

void KnownUserBank::Forget(const std::vector<int>& slotNumbers) {
    for (const int slot : slotNumbers) {
        if (IsValidSlot(slot)) {
            Slots[static_cast<std::size_t>(slot)].reset();
            ReadAt[static_cast<std::size_t>(slot)] = 0;
        }
    }
}

void KnownUserBank::Learn(const TPerfBank& bank, const TransferOptions& options,
                          const TransferResult& result, Time when) {
    if (!result.Sending) {
        Learn(bank, result.SlotsDone, when);
        return;
    }
    // A send stopped half-way may have changed a slot it reports as not sent.
    Forget(options.Slots);
    if (result.Verified) {
        // If slots 1, 2 and 3 were sent and 2 read back differently, only 1 and 3 are learned.
        std::vector<int> same = result.SlotsDone;
        std::erase_if(
            same, [&](int slot) { return std::ranges::count(result.SlotsDiffering, slot) > 0; });
        Learn(bank, same, when);
    }
}

bool KnownUserBank::NothingKnown() const {
    return std::ranges::none_of(Slots, [](const auto& slot) { return slot.has_value(); });
}

bool KnownUserBank::AnyKnown(const std::vector<int>& slotNumbers) const {
    return std::ranges::any_of(slotNumbers, [&](int slot) {
        return IsValidSlot(slot) && Slots[static_cast<std::size_t>(slot)].has_value();
    });
}

std::optional<std::pair<KnownUserBank::Time, KnownUserBank::Time>>
KnownUserBank::ReadBetween() const {
    std::optional<std::pair<Time, Time>> between;
    for (std::size_t slot = 0; slot < Slots.size(); ++slot) {
        // Time 0 means not recorded and would otherwise become the earliest time.
        if (!Slots[slot] || ReadAt[slot] == 0) {
            continue;
        }
        const Time at = ReadAt[slot];
        between = between ? std::pair(std::min(between->first, at), std::max(between->second, at))
                          : std::pair(at, at);
    }
    return between;
}

std::vector<int> KnownUserBank::SlotsToSend(const TPerfBank& bank) const {
    std::vector<int> slots;
    for (int slot = 0; slot < BankSize; ++slot) {
        const PerformanceRecord record = SlotOf(bank, slot);
        const auto& known = Slots[static_cast<std::size_t>(slot)];
        // An empty optional compares unequal to any fingerprint, so an unknown slot is sent
        // without a separate test.
        if (!IsEmptyPerformance(record) && known != Of(record)) {
            slots.push_back(slot);
        }
    }
    return slots;
}

} // namespace sonvirelle
