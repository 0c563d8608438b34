#include "JackInputRing.h"

#include <cstring>

namespace sonvirelle {

JackInputRing::JackInputRing(std::size_t bytes) : Ring(jack_ringbuffer_create(bytes)) {
    // Touched once here, so that the realtime thread's first writes find the pages in memory.
    std::memset(Ring->buf, 0, Ring->size);
}

JackInputRing::~JackInputRing() {
    jack_ringbuffer_free(Ring);
}

bool JackInputRing::Write(std::span<const std::uint8_t> event) {
    if (jack_ringbuffer_write_space(Ring) < sizeof(Header) + event.size()) {
        Missed = true;
        LostEvents.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    const Header header = static_cast<Header>(event.size()) | (Missed ? AfterLossMark : 0);
    jack_ringbuffer_write(Ring, reinterpret_cast<const char*>(&header), sizeof header);
    jack_ringbuffer_write(Ring, reinterpret_cast<const char*>(event.data()), event.size());
    Missed = false;
    return true;
}

// The writer puts the header in before the bytes: an event is there once both are.
std::optional<JackInputRing::Event> JackInputRing::Read() {
    Header header = 0;
    if (jack_ringbuffer_peek(Ring, reinterpret_cast<char*>(&header), sizeof header) !=
        sizeof header) {
        return std::nullopt;
    }
    const std::size_t length = header & ~AfterLossMark;
    if (jack_ringbuffer_read_space(Ring) < sizeof header + length) {
        return std::nullopt;
    }
    jack_ringbuffer_read_advance(Ring, sizeof header);
    Reading.resize(length);
    jack_ringbuffer_read(Ring, reinterpret_cast<char*>(Reading.data()), length);
    return Event{Reading, (header & AfterLossMark) != 0};
}

} // namespace sonvirelle
