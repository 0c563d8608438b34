/*
 * Turns keys and wheel movement into steps for a control's value. SteppedValue keeps no state and
 * works from the value it is given. WheelNotches carries the unfinished part of a notch from one
 * event to the next.
 */
#include "KeySteps.h"

#include <QWheelEvent>
#include <Qt>

#include <algorithm>
#include <cmath>

namespace sonvirelle {

std::optional<int> SteppedValue(int key, int value, int minimum, int maximum) {
    // Rounded to the nearest step: a range of 127 gives 13, and a range of 3 gives 0, which is
    // raised to 1.
    const int page = std::max(1, static_cast<int>(std::lround((maximum - minimum) / 10.0)));
    int target = value;
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Right:
        target = value + 1;
        break;
    case Qt::Key_Down:
    case Qt::Key_Left:
        target = value - 1;
        break;
    case Qt::Key_PageUp:
        target = value + page;
        break;
    case Qt::Key_PageDown:
        target = value - page;
        break;
    case Qt::Key_Home:
        return minimum;
    case Qt::Key_End:
        return maximum;
    default:
        return std::nullopt;
    }
    return std::clamp(target, minimum, maximum);
}

int WheelNotches::Take(const QWheelEvent& event) {
    constexpr int Notch = 120; // eighths of a degree
    const QPoint angle = event.angleDelta();
    int angleDelta = angle.y() != 0 ? angle.y() : angle.x();
    if (event.inverted()) {
        angleDelta = -angleDelta;
    }
    if ((Pending > 0 && angleDelta < 0) || (Pending < 0 && angleDelta > 0)) {
        Pending = 0;
    }
    Pending += angleDelta;
    // Division truncates towards zero, so the rest keeps its sign: -150 gives -1 and leaves -30.
    const int notches = Pending / Notch;
    Pending -= notches * Notch;
    return notches;
}

} // namespace sonvirelle
