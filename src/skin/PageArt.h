#pragma once

// The faceplate artwork behind the editor's pages and the About window, painted in code like the
// rest of the skin. Each page gets its section frames, caption tabs, the names of its knobs,
// recessed wells around the LCDs and bank lists, the slots the faders and switches run in and
// the fader scales, all placed from the page layout table so that nothing printed lies under a
// control. The pixmaps hold `scale` device pixels per logical pixel with devicePixelRatio() set.
//
//   page         logical size   shown as
//   Performance  721 x 600      ImageBG, the whole window surface
//   Bank         366 x 359      ImageBankEditor, the bank page panel at (355, 129)
//   Preferences  553 x 111      ImagePrefs, the preferences panel at (168, 489)
//   About        300 x 300      the About box and splash; only the inscribed ellipse shows. The
//                               band y 214..254 is a light plate for the black "Internet" and
//                               "E-Mail" captions and the navy links; "Version 1.0" above it sits
//                               on the dark disc.

#include "PageLayout.h"

#include <QPixmap>
#include <QRect>

#include <vector>

namespace sonvirelle {

inline constexpr int AboutArtworkSide = 300;
// The light plate of the About artwork that carries the link captions, in logical pixels.
inline constexpr QRect AboutLinkPlate{46, 214, 208, 41};

QPixmap PaintPageBackground(EditorPage page, int scale);
QPixmap PaintAboutArtwork(int scale);

// The sections the artwork frames on a page, in logical pixels: each frame, split into columns
// where rules divide it from top to bottom (the mix strip's layers).
std::vector<QRect> PageSections(EditorPage page);

} // namespace sonvirelle
