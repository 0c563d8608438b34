#pragma once

#include "MidiBackend.h"

#include <memory>
#include <vector>

namespace sonvirelle {

// Another port's device sources, lent to a second port: the controller keyboard's input opens
// its device through the instrument port's own JACK client and ALSA sequencer connection, so the
// editor stays one client of the MIDI system with a port per purpose. The lender must outlive
// the borrower. The built-in emulator is not lent: it has no keys to play.
std::vector<std::unique_ptr<MidiBackend>>
BorrowMidiBackends(const std::vector<MidiBackend*>& sources);

} // namespace sonvirelle
