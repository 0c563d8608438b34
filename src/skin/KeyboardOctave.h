#pragma once

#include "SkinPicture.h"

namespace sonvirelle {

// One octave of the on-screen keyboard, keys up or all keys pressed: seven white keys of 9
// pixels, five black keys on the upper 32 rows, and the closing C at x 63 as a full 9 x 50 key.
// Pressed keys take the faceplate's blue-grey, so a played note reads at a glance.
class KeyboardOctave {
public:
    static constexpr QSize PictureSize{72, 50};
    static constexpr int WhiteKeyWidth = 9;
    static constexpr int UpperPartHeight = 32;

    static SkinPicture paint(bool pressed, int scale);
};

} // namespace sonvirelle
