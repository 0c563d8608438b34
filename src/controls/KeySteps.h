#pragma once

#include <optional>

class QWheelEvent;

namespace sonvirelle {

// The value a knob or fader moves to for a key: arrows by one step, Page Up and Page Down by a
// tenth of the range (at least one step), Home and End to the ends. Up and Right raise the value.
// Nothing for any other key.
std::optional<int> SteppedValue(int key, int value, int minimum, int maximum);

// Turns of the mouse wheel as whole notches: a notch is one step, as an arrow key. A fine wheel
// or a touchpad reports parts of a notch; they add up until a whole one is reached, and a turn
// back starts counting afresh.
class WheelNotches {
public:
    // The whole notches a wheel event completes, positive away from the user (towards the
    // user where the system inverts the wheel); a sideways wheel counts as well.
    int Take(const QWheelEvent& event);

private:
    int Pending = 0;
};

} // namespace sonvirelle
