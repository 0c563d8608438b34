#pragma once

// How a user turns a skinned knob to a value, shared by the window tests and the benchmarks.

#include "TVurxPoti.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sonvirelle::testing {

// Pressed at the centre and moved far out along the angle of the value, so that one pixel of the
// move is a small fraction of a step; the angle stays inside the knob's 270-degree sweep.
inline void DragKnobTo(TVurxPoti& knob, int value) {
    const double steps = knob.Maximum() - knob.Minimum();
    const double sweep = std::min((value - knob.Minimum() + 0.5) * 270.0 / steps, 270.9);
    const double radians = (sweep + 45.0) * std::numbers::pi / 180.0;
    const QPoint centre(knob.width() / 2, knob.height() / 2);
    constexpr double Reach = 4000.0;
    const QPoint to = centre + QPoint(static_cast<int>(std::lround(-std::sin(radians) * Reach)),
                                      static_cast<int>(std::lround(std::cos(radians) * Reach)));
    QTest::mousePress(&knob, Qt::LeftButton, {}, centre);
    QTest::mouseMove(&knob, to);
    QTest::mouseRelease(&knob, Qt::LeftButton, {}, to);
}

} // namespace sonvirelle::testing
