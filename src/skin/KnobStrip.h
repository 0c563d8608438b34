#pragma once

#include "SkinPicture.h"

namespace sonvirelle {

// The knob: a shaded round cap in a light rim with a white pointer, one frame per pointer angle.
// Frame 0 points 135 degrees left of straight up (half past seven), the last frame 135 degrees
// right of it (half past four); the frame in the middle points straight up.
class KnobStrip {
public:
    static constexpr int FrameCount = 109;
    static constexpr QSize FrameSize{25, 25};
    static constexpr double SweepDegrees = 270.0;

    // Pointer angle of a frame in degrees, clockwise from straight up.
    static double pointerAngle(int frame);

    static SkinPicture paint(int scale);
};

} // namespace sonvirelle
