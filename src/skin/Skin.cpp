#include "Skin.h"

#include "BitmapFont.h"
#include "ButtonFaces.h"
#include "CaptionStrips.h"
#include "KeyboardOctave.h"
#include "KnobStrip.h"
#include "LcdFont.h"
#include "LedLamp.h"
#include "PageArt.h"
#include "SliderThumbs.h"

#include <algorithm>
#include <cmath>

namespace sonvirelle {

const SkinPicture& SkinPictures::led(LampColor color) const {
    return color == LampColor::Green ? greenLed : redLed;
}

const SkinPicture& SkinPictures::lcdGlyphs(LcdScheme scheme) const {
    return scheme == LcdScheme::Green ? greenLcdGlyphs : blueLcdGlyphs;
}

SkinPictures SkinPictures::paint(int scale) {
    SkinPictures pictures;
    pictures.scale = scale;
    pictures.knobStrip = KnobStrip::paint(scale);
    pictures.faderThumb = SliderThumbs::paintFader(scale);
    pictures.switchThumb = SliderThumbs::paintSwitch(scale);
    pictures.bitmapFont = BitmapFont::paint(scale);
    pictures.toggleFaces = ButtonFaces::paintToggleGrid(scale);
    pictures.pushFaces = ButtonFaces::paintPushGrid(scale);
    pictures.redLed = LedLamp::paint(LampColor::Red, scale);
    pictures.greenLed = LedLamp::paint(LampColor::Green, scale);
    pictures.blueLcdGlyphs = LcdFont::paint(LcdScheme::Blue, scale);
    pictures.greenLcdGlyphs = LcdFont::paint(LcdScheme::Green, scale);
    pictures.keysUp = KeyboardOctave::paint(false, scale);
    pictures.keysDown = KeyboardOctave::paint(true, scale);
    pictures.variationCaptions = CaptionStrips::paintVariation(scale);
    pictures.oscillatorCaptions = CaptionStrips::paintOscillator(scale);
    return pictures;
}

int Skin::pictureScale(qreal devicePixelRatio) {
    constexpr int LargestScale = 4;
    // A ratio a hair above a whole number (1.0000001 from a rounding screen) is that number.
    const auto rounded = static_cast<int>(std::ceil(devicePixelRatio - 0.01));
    return std::clamp(rounded, 1, LargestScale);
}

const SkinPictures& Skin::pictures(qreal devicePixelRatio) {
    const int scale = pictureScale(devicePixelRatio);
    auto& slot = byScale[scale];
    if (!slot) {
        slot = std::make_unique<const SkinPictures>(SkinPictures::paint(scale));
    }
    return *slot;
}

const QPixmap& Skin::pageBackground(EditorPage page, qreal devicePixelRatio) {
    const int scale = pictureScale(devicePixelRatio);
    auto [slot, added] = backgroundsByScale.try_emplace({page, scale});
    if (added) {
        slot->second = PaintPageBackground(page, scale);
    }
    return slot->second;
}

const QPixmap& Skin::aboutArtwork(qreal devicePixelRatio) {
    const int scale = pictureScale(devicePixelRatio);
    auto [slot, added] = aboutByScale.try_emplace(scale);
    if (added) {
        slot->second = PaintAboutArtwork(scale);
    }
    return slot->second;
}

} // namespace sonvirelle
