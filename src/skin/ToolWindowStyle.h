#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QTableView;
class QToolButton;
class QWidget;

namespace sonvirelle {

// The look of the editor's own windows beside the faceplate (MIDI monitor, library): slate panel,
// keys like the faceplate's, and lists like a backlit green LCD, so that they stay alike.
namespace ToolWindowStyle {

// Keys are raised blue with white captions, darker when pressed; a toggle that is on carries a
// lit green lamp along its lower edge, and a key named "Pause" lights in the EXIT key's yellow.
// Text fields and choosers are small green displays.
QString StyleSheet();

// The slate panel with the style sheet, filling the window: the window's controls go on it. The
// sheet stays on the panel, so the message boxes and file dialogs the window opens (its children,
// not the panel's) keep the desktop's own readable look. The window follows the program's font.
QWidget& ApplyLook(QWidget& window);

// The window's text at the program's font from now on, which the editor's zoom sets, and its size
// grown or shrunk with it (given the size it has at 100 %); the widget holding the window's style
// sheet has it applied again at each change.
void FollowProgramFont(QWidget& window, QWidget& sheetHolder);

// The lists' fixed-pitch font. It sets only the family, so that its size is the window's, which
// the editor's zoom sets.
QFont FixedPitchFont();

// A list of whole rows of fixed height in the fixed-pitch font, several selectable, headers
// left-aligned and the row numbers hidden. Its rows and columns grow and shrink with its font.
void PrepareList(QTableView& list);

// A key at the end of a row's layout, reached by Tab.
QToolButton* AddKey(QWidget& row, const QString& caption, const QString& tip);
// A row for keys and choosers, laid out left to right without margins.
QWidget* AddRow(QWidget& parent);

} // namespace ToolWindowStyle

} // namespace sonvirelle
