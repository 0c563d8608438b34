#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QSize>

namespace sonvirelle {

// One picture of the skin at one device pixel ratio: a grid of equal cells (knob frames, button
// faces, glyph rows, caption bands) laid out left to right and top to bottom. Geometry is given in
// logical pixels, the unit the controls are laid out in; the pixels themselves are device pixels,
// `scale` times as many in each direction.
struct SkinPicture {
    QImage image;   // device pixels, devicePixelRatio() == scale; for reading colours
    QPixmap pixmap; // the same pixels, ready to draw; devicePixelRatio() == scale
    QSize cellSize; // one frame, face, glyph row or band, in logical pixels
    int columns = 1;
    int rows = 1;
    int scale = 1;

    bool isNull() const { return image.isNull(); }
    QSize logicalSize() const { return {cellSize.width() * columns, cellSize.height() * rows}; }

    // The cell at (column, row), in logical pixels.
    QRect cellRect(int column, int row) const;
    // The same cell in device pixels: the source rectangle for QPainter::drawPixmap, which reads
    // its source in the pixmap's own pixels.
    QRect sourceRect(int column, int row) const;
    // A logical rectangle (say, a key of the keyboard octave) in device pixels.
    QRect toDevice(const QRect& logical) const;

    // The colour that transparent drawing leaves out: the bottom-left pixel of the picture. For
    // banded pictures each band's own bottom-left pixel has the same colour.
    QColor transparentColor() const;
    // The colour of the logical pixel (x, y): the top-left device pixel of that logical pixel.
    QColor logicalPixel(int x, int y) const;
};

} // namespace sonvirelle
