#pragma once

// What a MIDI system hands over is not always one message. RtMidi glues whatever arrives after a
// SysEx that never ended onto it, up to the next message that ends in F7, and a clock or active
// sensing byte that arrives during a SysEx ends up inside it. Either would make a bank's answer
// look like a frame of the wrong length. The input therefore splits what it is given into whole
// messages before anyone sees them.

#include "MidiBackend.h"
#include "MidiMessageSize.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sonvirelle {

// Hands each whole message in bytes to handler, in order. Real-time bytes (F8-FF), which may
// stand anywhere, even inside another message, come out on their own where they stood; an
// unfinished SysEx or a message cut short by a new status byte is dropped.
void SplitIncomingMessages(std::span<const std::uint8_t> bytes, const MidiInputHandler& handler);

// A JACK client may pass a long SysEx on in several events (a bridge from a cable does), the
// first from F0, the others data bytes, the last ending in F7. This joins such parts again and
// hands every whole message on; an event that is one message goes on as it is.
class SplitSysExJoiner {
public:
    // A SysEx that never ends is dropped at this length, with the rest of it, rather than kept
    // without bound.
    static constexpr std::size_t LongestJoined = 4 * 1024 * 1024;

    SplitSysExJoiner() { Joined.reserve(4096); }
    void Take(std::span<const std::uint8_t> event, const MidiInputHandler& handler);
    // Events were lost before the next one: a SysEx under way lacks a part, and data bytes up to
    // the next status byte are the rest of one that does. Both are dropped rather than joined.
    void EventsLost() {
        Joined.clear();
        Discarding = true;
    }

private:
    void Discard(std::span<const std::uint8_t> event, const MidiInputHandler& handler);

    std::vector<std::uint8_t> Joined; // the parts of a SysEx received so far
    bool Discarding = false;          // the rest of one too long to keep
};

} // namespace sonvirelle
