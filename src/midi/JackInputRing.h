#pragma once

#include <jack/ringbuffer.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace sonvirelle {

// What one JACK input received, on its way from JACK's realtime thread to a reader thread: the
// bytes of each event, in order, in a lock-free ring with one writer and one reader. The writer
// never waits nor allocates. An event that does not fit is dropped and counted, and the next one
// that fits is marked, so that the reader knows something is missing just before it.
class JackInputRing {
public:
    struct Event {
        std::span<const std::uint8_t> Bytes; // valid until the next Read
        bool AfterLoss;                      // events were dropped just before this one
    };

    explicit JackInputRing(std::size_t bytes);
    ~JackInputRing();
    JackInputRing(const JackInputRing&) = delete;
    JackInputRing& operator=(const JackInputRing&) = delete;

    // The realtime thread. False when the event was dropped.
    bool Write(std::span<const std::uint8_t> event);
    // The reader thread: the oldest event not read yet, or nothing when none waits.
    std::optional<Event> Read();
    // Events dropped so far; any thread.
    std::uint64_t Lost() const { return LostEvents.load(std::memory_order_relaxed); }

private:
    using Header = std::uint32_t; // the event's length, and the mark for a loss before it
    static constexpr Header AfterLossMark = Header{1} << 31;

    jack_ringbuffer_t* const Ring;
    std::atomic<std::uint64_t> LostEvents{0};
    bool Missed = false;               // the writer's: its last event was dropped
    std::vector<std::uint8_t> Reading; // the reader's: the event Read returned last

    static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
};

} // namespace sonvirelle
