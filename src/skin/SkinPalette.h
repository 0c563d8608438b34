#pragma once

#include <QColor>

namespace sonvirelle {

// The faceplate's colours. The family is the value labels' blue-grey RGB(67, 95, 111): a darker
// slate for the panel, lighter tones for rules and captions. Backgrounds painted outside the skin
// use these so that every picture sits on the panel without a seam.
namespace Palette {

inline constexpr QRgb Panel = qRgb(44, 60, 70);       // faceplate; background of keyed pictures
inline constexpr QRgb PanelShadow = qRgb(27, 37, 44); // cast shadows on the faceplate
inline constexpr QRgb PanelDeep = qRgb(16, 22, 27);   // outlines, slots and bezels
inline constexpr QRgb Rule = qRgb(122, 150, 165);     // section frames and caption rules
inline constexpr QRgb Caption = qRgb(196, 212, 221);  // small capital captions
inline constexpr QRgb ValueLabel = qRgb(67, 95, 111); // bitmap-font background
inline constexpr QRgb ValueInk = qRgb(255, 255, 255);
inline constexpr QRgb ValueInkSoft = qRgb(140, 160, 172); // the font's light-grey pixels

inline constexpr QRgb SteelLight = qRgb(210, 222, 229); // knob rims and slider caps, lit edge
inline constexpr QRgb SteelMid = qRgb(130, 149, 161);
inline constexpr QRgb SteelDark = qRgb(56, 68, 78);

inline constexpr QRgb KeyBlueTop = qRgb(92, 134, 184);
inline constexpr QRgb KeyBlueBottom = qRgb(44, 78, 124);
inline constexpr QRgb KeyPressedTop = qRgb(46, 78, 120);
inline constexpr QRgb KeyPressedBottom = qRgb(34, 58, 92);
inline constexpr QRgb KeyCaption = qRgb(255, 255, 255);
inline constexpr QRgb KeyCaptionExit = qRgb(255, 214, 64); // EXIT and DONE

inline constexpr QRgb LcdGreenBacklight = qRgb(170, 204, 136);
inline constexpr QRgb LcdGreenBacklightOff = qRgb(119, 153, 85);
inline constexpr QRgb LcdGreenCell = qRgb(160, 192, 128);
inline constexpr QRgb LcdGreenDot = qRgb(22, 30, 16);
inline constexpr QRgb LcdBlueBacklight = qRgb(170, 204, 238);
inline constexpr QRgb LcdBlueBacklightOff = qRgb(119, 153, 187);
inline constexpr QRgb LcdBlueCell = qRgb(160, 192, 255);
inline constexpr QRgb LcdBlueDot = qRgb(0, 32, 0);

inline constexpr QRgb BankList = qRgb(160, 200, 128);
inline constexpr QRgb PopupList = qRgb(169, 179, 145);

} // namespace Palette

} // namespace sonvirelle
