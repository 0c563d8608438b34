#pragma once

#include "SkinPicture.h"

namespace sonvirelle {

enum class LampColor;

// The indicator lamp: a small lens in a dark bezel, dim when off and glowing when on. One
// picture holds both: the left half off, the right half on.
class LedLamp {
public:
    static constexpr QSize HalfSize{13, 7};

    static SkinPicture paint(LampColor color, int scale);
};

} // namespace sonvirelle
