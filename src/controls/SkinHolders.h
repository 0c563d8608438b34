#pragma once

// The pictures of the skin that many controls share, each in one holder the controls link to,
// so that a new device pixel ratio reaches all of them by changing eight pictures.

#include "Skin.h"
#include "TVurxBmp.h"

namespace sonvirelle {

struct SkinHolders {
    TVurxBmp KnobStrip;
    TVurxBmp FaderThumb;
    TVurxBmp SwitchThumb;
    TVurxBmp FontPicture;
    TVurxBmp ToggleFaces;
    TVurxBmp PushFaces;
    TVurxBmp BlueGlyphs;
    TVurxBmp GreenGlyphs;

    void Load(const SkinPictures& pictures);
};

} // namespace sonvirelle
