/*
 * Hands the skin's shared pictures to their holders. Each SetBitmap signals at once, so linked
 * controls refit while later holders still have their former pictures.
 */
#include "SkinHolders.h"

namespace sonvirelle {

void SkinHolders::Load(const SkinPictures& pictures) {
    KnobStrip.SetBitmap(pictures.knobStrip.pixmap);
    FaderThumb.SetBitmap(pictures.faderThumb.pixmap);
    SwitchThumb.SetBitmap(pictures.switchThumb.pixmap);
    FontPicture.SetBitmap(pictures.bitmapFont.pixmap);
    ToggleFaces.SetBitmap(pictures.toggleFaces.pixmap);
    PushFaces.SetBitmap(pictures.pushFaces.pixmap);
    BlueGlyphs.SetBitmap(pictures.blueLcdGlyphs.pixmap);
    GreenGlyphs.SetBitmap(pictures.greenLcdGlyphs.pixmap);
}

} // namespace sonvirelle
