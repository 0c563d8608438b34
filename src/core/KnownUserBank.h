#pragma once

#include "BankTransfer.h"
#include "PerformanceRecord.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace sonvirelle {

class TPerfBank;

// What one user bank of the instrument is known to hold, slot by slot: a fingerprint of each
// performance as a receive brought it or a verified send proved it, and nothing where the
// editor cannot know (never read, or sent without reading it back).
class KnownUserBank {
public:
    using Fingerprint = std::uint64_t;

    // Of the bytes a user bank keeps: it does not keep record bytes 73 and 74.
    static Fingerprint Of(const PerformanceRecord& record);

    // Seconds since 1970, when a slot was read; 0 where that was not recorded.
    using Time = std::int64_t;
    static Time Now();

    // What the slots of bank hold is now on the instrument, read at when; or no longer known.
    void Learn(const TPerfBank& bank, const std::vector<int>& slotNumbers, Time when = Now());
    void Forget(const std::vector<int>& slotNumbers);
    // What a finished receive or send proved: a receive the slots it brought; a verified send
    // the slots read back the same. Whatever else a send touched is no longer known.
    void Learn(const TPerfBank& bank, const TransferOptions& options, const TransferResult& result,
               Time when = Now());

    bool NothingKnown() const;
    bool AnyKnown(const std::vector<int>& slotNumbers) const;
    // When the slots known now were read: the earliest and the latest time; nothing when no
    // slot is known or no time was recorded.
    std::optional<std::pair<Time, Time>> ReadBetween() const;
    // The slots of bank a send must bring over so the user bank holds the same: those with a
    // performance that differs from the known one or whose counterpart is not known. Empty slots
    // are never sent, so they never count.
    std::vector<int> SlotsToSend(const TPerfBank& bank) const;

    std::array<std::optional<Fingerprint>, BankSize> Slots{};
    std::array<Time, BankSize> ReadAt{};
};

} // namespace sonvirelle
