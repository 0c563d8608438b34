#pragma once

// Morphing between performances. Continuous values interpolate (rounded, inside the band); choice
// and fixed values come from the nearest corner, and so does a continuous value when a corner
// holds it outside its band (an arpeggio on MIDI clock, a random pan). The variation knobs come
// with the variation type: interpolated only between corners of the same variation type.

#include "PerformanceRecord.h"

#include <array>

namespace sonvirelle {

// at in 0..1 (outside is taken as the nearest bound): 0 gives a, 1 gives b exactly.
PerformanceRecord MorphPair(const PerformanceRecord& a, const PerformanceRecord& b, double at);

// corners: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right; x rightward, y downward, both
// in 0..1. Each corner gives itself exactly.
PerformanceRecord MorphCorners(const std::array<PerformanceRecord, 4>& corners, double x, double y);

} // namespace sonvirelle
