#pragma once

// Small pictures of the skin's geometry whose every cell has its own colour, so a test can tell
// from one pixel which frame, face, glyph or band a control drew.

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace sonvirelle::test {

// The colour of every cell's background (its bottom-left pixel and its corners).
inline const QColor KeyColour(255, 0, 255);
// The stage the controls sit on.
inline const QColor StageColour(30, 60, 90);

// `count` cells of `cell` side by side; cell i is filled with CellColour(i) inside a one-pixel
// border of KeyColour.
QPixmap Strip(int count, QSize cell);
// A grid of columns x rows cells, cell (c, r) filled with GridColour(c, r), no border.
QPixmap Grid(int columns, int rows, QSize cell);
QColor CellColour(int index);
QColor GridColour(int column, int row);

// A shown top-level widget painted in StageColour, for controls that need real mouse events.
class Stage : public QWidget {
public:
    Stage();
};

// Mouse events through the window system, the way the platform delivers them: the widget under
// a press keeps the mouse until the release, popups close on a click elsewhere, and the pointer
// entering and leaving is reported. Points are in `widget`'s coordinates.
void PressAt(QWidget& widget, QPoint point, Qt::MouseButton button = Qt::LeftButton);
void MoveTo(QWidget& widget, QPoint point);
void ReleaseAt(QWidget& widget, QPoint point, Qt::MouseButton button = Qt::LeftButton);
void ClickAt(QWidget& widget, QPoint point, Qt::MouseButton button = Qt::LeftButton);
void ClickAt(QWidget& widget, Qt::MouseButton button = Qt::LeftButton);

// The picture of a widget as its parent shows it, one pixel per widget pixel.
QImage Shot(QWidget& widget);

} // namespace sonvirelle::test
