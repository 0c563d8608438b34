#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace sonvirelle {

// The look of the editor's own windows beside the faceplate (MIDI monitor, library): slate panel,
// keys like the faceplate's, and lists like a backlit green LCD. One style sheet for all of them,
// so they stay alike.
namespace ToolWindowStyle {

inline constexpr int RowHeight = 16;
inline constexpr QRgb SelectedRow = qRgb(132, 170, 104);
inline constexpr QRgb ToggleOff = qRgb(58, 74, 86);
inline constexpr QRgb LampGreen = qRgb(120, 230, 90);

// Keys are raised blue with white captions, darker when pressed; a toggle that is on carries a
// lit green lamp along its lower edge, and a key named "Pause" lights in the EXIT key's yellow.
// Text fields and choosers are small green displays.
QString StyleSheet();

// The lists' fixed-pitch font.
QFont ListFont();

} // namespace ToolWindowStyle

} // namespace sonvirelle
