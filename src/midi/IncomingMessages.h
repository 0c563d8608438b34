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

namespace sonvirelle {

// Hands each whole message in bytes to handler, in order. Real-time bytes (F8-FF), which may
// stand anywhere, even inside another message, come out on their own where they stood; an
// unfinished SysEx or a message cut short by a new status byte is dropped.
void SplitIncomingMessages(std::span<const std::uint8_t> bytes, const MidiInputHandler& handler);

} // namespace sonvirelle
