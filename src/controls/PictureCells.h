#pragma once

#include <QPixmap>
#include <QRect>
#include <QSize>

class QPainter;

namespace sonvirelle {

// Pictures may be painted for a high-density screen; all control geometry is in widget pixels.
QSize LogicalSize(const QPixmap& picture);

// Copies the part `source` (widget pixels) of `picture` to `target`.
void DrawCell(QPainter& painter, QPoint target, const QPixmap& picture, QRect source);

// A copy of `picture` in which, inside every cell of size `cell` (widget pixels, laid out from
// the top-left corner), the colour of that cell's bottom-left pixel is transparent. That colour
// is the skins' convention for "background" in transparent drawing.
QPixmap KeyOutCellBackgrounds(const QPixmap& picture, QSize cell);

} // namespace sonvirelle
