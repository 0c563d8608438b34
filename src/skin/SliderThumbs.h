#pragma once

#include "SkinPicture.h"

namespace sonvirelle {

// The thumbs of the sliders: a ridged fader cap with a white index line for the volume faders,
// and a small square cap with an index line for the multi-position switches.
class SliderThumbs {
public:
    static constexpr QSize FaderSize{18, 23};
    static constexpr QSize SwitchSize{11, 11};

    static SkinPicture paintFader(int scale);
    static SkinPicture paintSwitch(int scale);
};

} // namespace sonvirelle
