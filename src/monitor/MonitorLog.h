#pragma once

// The MIDI monitor: what crossed the port, kept in a ring of the last messages, shown in a window
// of its own through a filtered list that takes new messages at the screen's rate, never one by
// one, so that a flood of messages costs the knobs nothing.

#include "MessageDecoder.h"
#include "MidiBackend.h"

#include <cstdint>
#include <span>
#include <vector>

namespace sonvirelle {

struct MonitorEntry {
    std::int64_t TimeUs = 0; // since the log was started
    MidiDirection Direction = MidiDirection::In;
    MessageKind Kind = MessageKind::Other;
    std::vector<std::uint8_t> Bytes;
};

// The last Capacity messages, and no more of them than hold ByteCapacity bytes together,
// numbered from 0 in the order they were added. The newest message is always kept, whatever its
// size. An entry's storage is reused when the ring comes round, so recording allocates nothing
// once the ring is full of messages of the usual sizes; a large message's storage is given back
// when it leaves.
class MonitorLog {
public:
    static constexpr std::size_t DefaultCapacity = 10000;
    // Room for a few foreign firmware or sample dumps, which run to a megabyte or more.
    static constexpr std::size_t DefaultByteCapacity = 16 * 1024 * 1024;

    explicit MonitorLog(std::size_t capacity = DefaultCapacity,
                        std::size_t byteCapacity = DefaultByteCapacity);

    void Append(MidiDirection direction, std::span<const std::uint8_t> message,
                std::int64_t timeUs);
    // Forgets every message; numbering continues.
    void Clear();

    std::size_t Capacity() const { return Ring.size(); }
    std::size_t ByteCapacity() const { return MostBytes; }
    std::size_t ByteCount() const { return KeptBytes; } // of the messages kept
    std::uint64_t FirstNumber() const { return First; } // the oldest message kept
    std::uint64_t EndNumber() const { return End; }     // one past the newest
    std::size_t Size() const { return static_cast<std::size_t>(End - First); }
    // number must lie in [FirstNumber(), EndNumber()).
    const MonitorEntry& At(std::uint64_t number) const { return Ring[number % Ring.size()]; }

private:
    // The oldest message leaves.
    void Forget();

    std::vector<MonitorEntry> Ring;
    std::size_t MostBytes;
    std::size_t KeptBytes = 0;
    std::uint64_t First = 0;
    std::uint64_t End = 0;
};

} // namespace sonvirelle
