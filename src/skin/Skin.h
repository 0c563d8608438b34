#pragma once

// The skin: every picture the skinned controls draw from, painted by our own code with QPainter
// at start-up and whenever a window meets a new device pixel ratio. Nothing is loaded from files.
// The layer owns the look (palette, knob, thumbs, button faces, lamps, keyboard, the two pixel
// fonts and the caption strips); the controls own behaviour and only copy cells out of these
// pictures, so a new look never touches a control.
//
// Using it
//   One Skin object lives as long as the window (the editor or the gallery owns it). When a
//   window is shown, and again on its DevicePixelRatioChange event, call
//   `skin.pictures(window->devicePixelRatioF())` and hand the pictures to the holders:
//   `BmpPotiBlau->SetBitmap(pictures.knobStrip.pixmap)`, `BmpBtn4State` <- toggleFaces,
//   `BmpBtn2State` <- pushFaces, `BmpSlider` <- faderThumb, `BmpSwitch` <- switchThumb,
//   `BmpFont` <- bitmapFont, the LCD glyph holders <- lcdGlyphs(...), LEDs <- led(...),
//   the keyboard <- keysUp/keysDown, the image strips <- variationCaptions/oscillatorCaptions.
//   The returned reference stays valid as long as the Skin; each ratio is painted once.
//
//   Every SkinPicture is a grid of cells. Geometry below is in logical (widget) pixels; the
//   QPixmap and QImage hold `scale` device pixels per logical pixel (scale = ratio rounded up
//   to a whole number) with devicePixelRatio() set, so a cell drawn at its logical size is
//   crisp. cellRect(c, r) is a cell in logical pixels, sourceRect(c, r) the same cell in device
//   pixels for QPainter::drawPixmap(QRect target, pixmap, sourceRect).
//
//   Transparent drawing: transparentColor() is the picture's bottom-left pixel. In every picture
//   drawn transparently (knob strip, thumbs, caption strips) the bottom-left pixel of each cell
//   and band is exactly Palette::Panel, the background is that colour and no art pixel is, so
//   keying out that colour (per cell or per picture) leaves out the background only. Anti-aliased
//   edges are blended against the panel colour. Faces, lamps, keys, fonts are opaque.
//
// Pictures (logical sizes)        cells (columns x rows of w x h)     used by
//   knobStrip          2725 x 25   109 x 1 of 25 x 25, frame 0 fully  TVurxPoti (BmpPotiBlau)
//                                  left, 270 degrees clockwise, frame
//                                  54 straight up
//   faderThumb           18 x 23   1 x 1                              TVurxSlider (BmpSlider)
//   switchThumb          11 x 11   1 x 1                              TVurxSlider (BmpSwitch)
//   bitmapFont            4 x 546  1 x 78 of 4 x 7; glyph k of        TVurxLabel (BmpFont)
//                                  BitmapFont::CharMask at row k,
//                                  left-aligned, BitmapFont::CharWidths
//                                  wide; pixel (0, 0) is the
//                                  background RGB(67, 95, 111)
//   toggleFaces         100 x 396  4 x 36 of 25 x 11; column = state  TVurxBtn bmToggle
//                                  (0 up, 1 pressed, 2 on, 3 on and   (BmpBtn4State)
//                                  pressed; 2 and 3 repeat 0 and 1),
//                                  row = ButtonFaces::ToggleCaptions
//   pushFaces            50 x 396  2 x 36 of 25 x 11, rows            TVurxBtn bmNormal
//                                  ButtonFaces::PushCaptions          (BmpBtn2State)
//   led(LampColor)       26 x 7    2 x 1 of 13 x 7: left off, right   TVurxLed
//                                  on; Red and Green
//   lcdGlyphs(LcdScheme) 480 x 7   96 x 1 of 5 x 7, glyph g is        TVurxLCD ("LCDB", "LCDG")
//                                  LcdFont::CharacterSet[g]
//                                  (LcdFont::glyphIndex maps a
//                                  character, unknown ones to 62)
//   keysUp, keysDown     72 x 50   1 x 1: one octave of seven 9-pixel TVurxKeybd
//                                  white keys plus the closing C at
//                                  x 63 (use toDevice() for key rects)
//   variationCaptions   201 x 378  1 x 27 bands of 201 x 14, band =   TVurxImg (ImageVari)
//                                  picture row of the variation type
//   oscillatorCaptions  129 x 28   1 x 2 bands of 129 x 14: 0 note    TVurxImg (ImageVelocity)
//                                  limit / detune, 1 velocity
//
// Page backgrounds and the About artwork are whole pictures, not cell grids: pageBackground(page,
// ratio) and aboutArtwork(ratio) give QPixmaps with devicePixelRatio() set (PageArt.h).
//
// The same geometry is available as constants next to each painter (KnobStrip::FrameSize, ...),
// and the colours of the faceplate in SkinPalette.h, for backgrounds painted elsewhere.

#include "PageLayout.h"
#include "SkinPicture.h"

#include <QPixmap>

#include <map>
#include <memory>
#include <utility>

namespace sonvirelle {

enum class LcdScheme { Blue, Green };
enum class LampColor { Red, Green };

// Every picture of the skin at one device pixel ratio.
struct SkinPictures {
    int scale = 1;
    SkinPicture knobStrip;
    SkinPicture faderThumb;
    SkinPicture switchThumb;
    SkinPicture bitmapFont;
    SkinPicture toggleFaces;
    SkinPicture pushFaces;
    SkinPicture redLed;
    SkinPicture greenLed;
    SkinPicture blueLcdGlyphs;
    SkinPicture greenLcdGlyphs;
    SkinPicture keysUp;
    SkinPicture keysDown;
    SkinPicture variationCaptions;
    SkinPicture oscillatorCaptions;

    const SkinPicture& led(LampColor color) const;
    const SkinPicture& lcdGlyphs(LcdScheme scheme) const;

    // Paints the whole set (about 15 ms in a release build), so callers cache it (Skin does).
    static SkinPictures paint(int scale);
};

// The pictures per device pixel ratio, built on first request and kept for the Skin's life.
// Not shared between Skin objects and not thread-safe: use it on the GUI thread.
class Skin {
public:
    // Pictures painted on a worker thread while the program starts (splash, MIDI, the window's
    // widgets), for the first Skin that asks for them: the control pictures and one page's
    // background for a device pixel ratio. What no Skin took is dropped when this ends.
    class PaintedAhead {
    public:
        PaintedAhead() = default;
        PaintedAhead(PaintedAhead&& other) noexcept;
        PaintedAhead& operator=(PaintedAhead&&) = delete;
        ~PaintedAhead();

    private:
        friend class Skin;
        bool Owner = false;
    };
    // Starts the painting; the GUI thread's Skin objects take the results. One at a time: while a
    // PaintedAhead is alive, a second call paints nothing.
    [[nodiscard]] static PaintedAhead PaintAhead(qreal devicePixelRatio, EditorPage page);

    const SkinPictures& pictures(qreal devicePixelRatio);

    // The whole-number scale the pictures for a ratio are painted at (1 for ratios up to 1,
    // otherwise the ratio rounded up; at most 4). Qt scales down on drawing for ratios between.
    static int pictureScale(qreal devicePixelRatio);

    // A page's background picture (ImageBG, ImageBankEditor, ImagePrefs) and the About artwork
    // (PageArt.h), painted once per scale like the pictures above.
    const QPixmap& pageBackground(EditorPage page, qreal devicePixelRatio);
    const QPixmap& aboutArtwork(qreal devicePixelRatio);

private:
    std::map<int, std::unique_ptr<const SkinPictures>> byScale;
    std::map<std::pair<EditorPage, int>, QPixmap> backgroundsByScale;
    std::map<int, QPixmap> aboutByScale;
};

} // namespace sonvirelle
