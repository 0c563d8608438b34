#pragma once

#include <optional>

namespace sonvirelle {

// The value a knob or fader moves to for a key: arrows by one step, Page Up and Page Down by a
// tenth of the range (at least one step), Home and End to the ends. Up and Right raise the value.
// Nothing for any other key.
std::optional<int> SteppedValue(int key, int value, int minimum, int maximum);

} // namespace sonvirelle
